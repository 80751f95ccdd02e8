// Thread-local last-error code.
#include "emu/win32/core/lasterror.h"

// Each thread starts at ERROR_SUCCESS and reads back only what it stored itself.
static thread_local DWORD t_last_error = ERROR_SUCCESS;

extern "C" DWORD GetLastError(void) { return t_last_error; }

extern "C" void SetLastError(DWORD code) { t_last_error = code; }
