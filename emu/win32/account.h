/* The account the process runs as. */
#ifndef EMU_WIN32_ACCOUNT_H
#define EMU_WIN32_ACCOUNT_H

#include "emu/win32/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define UNLEN 256
#define ERROR_NONE_MAPPED 1332u

/* The name of the user of the process's effective user id. On success
   TRUE, the name and its terminator in the buffer and *size set to their
   count (units for the wide form, bytes of the ANSI code page for the
   narrow one). A buffer that is missing or too small: FALSE with
   ERROR_INSUFFICIENT_BUFFER and *size set to the count needed. FALSE with
   ERROR_INVALID_PARAMETER without a size, ERROR_NONE_MAPPED when the user
   id has no account. */
BOOL GetUserNameA(LPSTR buffer, LPDWORD size);
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);

#ifdef __cplusplus
}
#endif

#endif
