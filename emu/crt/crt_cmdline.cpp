// The C runtime's command-line split: the Windows rules of emu/win32.
#include "emu/crt/crt_process.h"
#include "emu/win32/env/command_line.h"

extern "C" char** crt_split_command_line(const char* line) { return emu_split_command_line(line); }
