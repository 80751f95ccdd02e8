/* Shared within the Windows stand-in: the caller-buffer rule that
   GetComputerName and GetUserName share. */
#ifndef EMU_WIN32_NAME_RESULT_H
#define EMU_WIN32_NAME_RESULT_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Puts name (UTF-16, malloc; freed here) into buffer with its terminator
   when *size, in units of the form, holds both; else (a null buffer too)
   *size gets the units needed, terminator counted, and the last error is
   overflow_error. On success *size is the name's length, plus one when
   count_terminator. The A form writes the ANSI code page and fails with
   ERROR_NO_UNICODE_TRANSLATION for a name the code page cannot take. A
   null name gives FALSE and leaves the last error as its maker set it. */
BOOL emu_name_result_w(char16_t* name, LPWSTR buffer, LPDWORD size, DWORD overflow_error, BOOL count_terminator);
BOOL emu_name_result_a(char16_t* name, LPSTR buffer, LPDWORD size, DWORD overflow_error, BOOL count_terminator);

#ifdef __cplusplus
}
#endif

#endif
