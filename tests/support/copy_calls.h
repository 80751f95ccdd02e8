// CopyFileW and a CopyFileExW that its progress routine cancels at once,
// by Linux paths (drive C: being the root): the calls the tests of the
// whole-file writes make most.
#pragma once

#include <string>

#include "emu/win32/files/files.h"

namespace copy_calls {

inline std::u16string wide(const std::string& path) { return std::u16string(path.begin(), path.end()); }

inline BOOL copy(const std::string& from, const std::string& to) {
  return CopyFileW(wide(from).c_str(), wide(to).c_str(), FALSE);
}

inline DWORD cancel_at_once(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE,
                            LPVOID) {
  return PROGRESS_CANCEL;
}

inline BOOL copy_cancelled(const std::string& from, const std::string& to) {
  return CopyFileExW(wide(from).c_str(), wide(to).c_str(), cancel_at_once, nullptr, nullptr, 0);
}

}  // namespace copy_calls
