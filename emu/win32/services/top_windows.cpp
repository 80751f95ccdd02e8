// The top-level windows of a headless process: there are none.
#include "emu/win32/services/top_windows.h"

#include "emu/win32/core/lasterror.h"

namespace {
constexpr DWORD kInvalidWindowHandle = 1400;  // ERROR_INVALID_WINDOW_HANDLE
}

extern "C" BOOL EnumWindows(WNDENUMPROC function, LPARAM) {
  if (function == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

extern "C" DWORD GetWindowThreadProcessId(HWND, LPDWORD process) {
  // Cleared even though the call fails, so the caller does not go on with an old process id.
  if (process != nullptr) *process = 0;
  SetLastError(kInvalidWindowHandle);
  return 0;
}

extern "C" BOOL ShowWindow(HWND, int) {
  // FALSE is also the normal answer for a window that was hidden; the last error tells that there
  // was none.
  SetLastError(kInvalidWindowHandle);
  return FALSE;
}
