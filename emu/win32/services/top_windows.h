/* The top-level windows of the process, for code that looks for its own
   window. This headless system has none: EnumWindows calls nothing. */
#ifndef EMU_WIN32_TOP_WINDOWS_H
#define EMU_WIN32_TOP_WINDOWS_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The same types as the user-interface header, which lives in the
   framework's library. */
typedef struct HWND__* HWND;
typedef LONG_PTR LPARAM;
typedef BOOL (*WNDENUMPROC)(HWND window, LPARAM data);

/* As the other headers that name it define it. */
#define SW_HIDE 0u

/* Calls the function for each top-level window until it answers FALSE:
   TRUE (there are none). FALSE with ERROR_INVALID_PARAMETER for a null
   function. */
BOOL EnumWindows(WNDENUMPROC function, LPARAM data);
/* The thread that made the window, and its process into *process (may be
   null): 0 with ERROR_INVALID_WINDOW_HANDLE, as no window exists. */
DWORD GetWindowThreadProcessId(HWND window, LPDWORD process);
/* Whether the window was visible before: FALSE (no window exists). */
BOOL ShowWindow(HWND window, int command);

#ifdef __cplusplus
}
#endif

#endif
