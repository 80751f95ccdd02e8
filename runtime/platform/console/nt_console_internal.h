// The console output state, shared by the sources of the console layer.
#pragma once
#include <stdint.h>
#include <stdio.h>

enum { NT_REDIRECT_NAME_SIZE = 260, NT_DEBUGGER_BUFFER_SIZE = 4096 };

// One redirect target: its file name and the stream opened by its first
// line, kept open for the life of the process.
struct nt_redirect_file {
  char name[NT_REDIRECT_NAME_SIZE];
  FILE* file;
};

struct nt_console_state {
  uint32_t redirect;  // any non-zero value is on
  nt_redirect_file out;
  nt_redirect_file err;
  char debugger[NT_DEBUGGER_BUFFER_SIZE];  // shared by nt_printf and nt_fprintf
};

extern nt_console_state nt_console;
