// The logger's process-wide state: the program path, the argument vector
// and the value areas it points into, the flags and modes. Internal to
// runtime/platform (the logger and the folder's tests).
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { LOGGER_ARGS = 13, LOGGER_PATH_SIZE = 260, LOGGER_VALUE_MAX = 260 };

struct LoggerState {
  int32_t active = 0;
  char program[LOGGER_PATH_SIZE] = {};
  char16_t url[LOGGER_PATH_SIZE + 1] = {};
  // Each argument: its key, then the value area. Values that may hold
  // blanks are quoted as one argument of a command line, with room for the
  // two quotes (logger_put_quoted).
  char url_arg[4 + 262] = "\"url=\"";
  char pr_arg[3 + 69] = "pr=";
  char st_arg[3 + 13] = "st=00003";
  char la_arg[3 + 261] = "la=";
  char vr_arg[4 + 268] = "\"vr=UNKNOWN\"";
  char dc_arg[3 + 263] = "\"dc=UNKNOWN\"";
  char idle_arg[5 + 35] = "idle=0";
  char trail_arg[7 + 265] = "\"trail=\"";
  char trace_arg[7 + 261] = "\"trace=\"";
  char user_arg[5 + 267] = "\"user=\"";
  char host_arg[5 + 267] = "\"host=\"";
  const char* argv[LOGGER_ARGS + 1] = {};
  int32_t flag1 = 0, flag2 = 0, flag3 = 0;
  int32_t trail_mode = 0, trace_flag = 0;
  void* reserve = nullptr;
};

LoggerState& logger_state(void);

// The argument positions of the optional arguments.
enum { LOGGER_TRAIL_AT = 9, LOGGER_TRACE_AT = 10 };

// "key=value" into the area as one argument of a Windows command line:
// in double quotes, a quote of the value as \" and backslashes before a
// quote or the closing quote doubled. At most LOGGER_VALUE_MAX characters
// of the value, fewer when the area is full (an escape is never cut).
void logger_put_quoted(char* arg, size_t size, const char* key, const char* value);

// Back to four '0' characters and a '3', without trail and trace.
void logger_reset_status(void);
