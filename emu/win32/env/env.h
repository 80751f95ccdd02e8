/* Environment variables over the real process environment (setenv/unsetenv),
   so getenv and child processes see every change. Values are always copied.
   Names compare without regard to letter case, as on Windows: an exact match
   wins, otherwise a variable whose name differs only in case is used. Wide
   forms convert UTF-16 <-> UTF-8. */
#ifndef EMU_WIN32_ENV_H
#define EMU_WIN32_ENV_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* On success: the value's length without the terminator (the value and a
   terminator are stored). Buffer too small (size <= length): the size needed
   including the terminator; the buffer is left alone. Not set: 0 with
   ERROR_ENVVAR_NOT_FOUND. An empty value returns 0 with ERROR_SUCCESS. The
   wide form counts UTF-16 units. */
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);

/* Sets a copy of value; a null value removes the variable (every case
   variant of the name). Names must be non-empty and contain no '='. */
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);

/* "NAME=value" sets a copy (the caller's text is not kept), "NAME=" removes
   NAME. Text without '=' or with an empty name fails. 0 on success, -1 with
   errno set (EINVAL, EILSEQ, ENOMEM) on failure; the last error is untouched. */
int emu_putenv(const char* assignment);
int emu_wputenv(const char16_t* assignment);

/* The whole environment as one new block: "NAME=value" entries, each ended
   by a NUL, and one more NUL after the last; null when out of memory. The
   narrow block holds the bytes as they are, the wide block their UTF-16
   form (an entry that is not UTF-8 is left out). Each block is given back
   with its Free function. */
LPSTR GetEnvironmentStrings(void);
LPWSTR GetEnvironmentStringsW(void);
BOOL FreeEnvironmentStringsA(LPSTR block);
BOOL FreeEnvironmentStringsW(LPWSTR block);

#ifdef __cplusplus
}
#endif

#endif
