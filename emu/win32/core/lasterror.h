/* The calling thread's last-error code (thread-local, Windows values). */
#ifndef EMU_WIN32_LASTERROR_H
#define EMU_WIN32_LASTERROR_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

DWORD GetLastError(void);
void SetLastError(DWORD code);

/* Windows error code for a Linux errno value. ENOENT maps to
   ERROR_FILE_NOT_FOUND; callers that can tell a missing directory apart use
   emu_missing_path_error. Unlisted values map to ERROR_GEN_FAILURE. */
DWORD emu_win32_error_from_errno(int err);

#ifdef __cplusplus
}
#endif

#endif
