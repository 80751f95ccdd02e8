// One line of the console read without echo (a password, say): the input
// handle's echo is switched off for the read and its mode put back after.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/win32/console/console.h"
#include "runtime/encoding/session/lang_console_noecho.h"
#include "runtime/text/btk_stdio.h"

extern "C" char16_t* btk_read_console_line_noecho_n(char16_t* output, int32_t size) {
  if (output == nullptr || size < 1) return nullptr;
  HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
  if (console == nullptr || console == INVALID_HANDLE_VALUE) return nullptr;
  DWORD mode = 0;
  if (!GetConsoleMode(console, &mode)) return nullptr;
  if (!SetConsoleMode(console, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT))) return nullptr;
  char16_t* line = btk_fgetws(output, size, btk_get_stdin());
  // The mode goes back whatever the read gave.
  if (!SetConsoleMode(console, mode)) return nullptr;
  return line;
}

extern "C" char16_t* btk_read_console_line_noecho(char16_t* output) {
  return btk_read_console_line_noecho_n(output, BTK_NOECHO_LINE_UNITS);
}
