// CopyFile and CopyFileEx by running mode; the progress routine, its data,
// the cancel flag and the flags go to the W call as they are. The mode of
// the replace of a whole file (file_replace.h), by running mode too.
#include "emu/win32/files/fileattr.h"
#include "emu/win32/files/file_replace.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

extern "C" BOOL btk_CopyFile(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists) {
  if (btk_running_mode_is_legacy()) return CopyFileA(existing, new_name, fail_if_exists);
  return btk_os_with_wide2(existing, new_name, FALSE, [fail_if_exists](const char16_t* from, const char16_t* to) {
    return CopyFileW(from, to, fail_if_exists);
  });
}

extern "C" BOOL btk_CopyFileEx(LPCSTR existing, LPCSTR new_name, LPPROGRESS_ROUTINE progress, LPVOID data,
                               LPBOOL cancel, DWORD flags) {
  if (btk_running_mode_is_legacy()) return CopyFileExA(existing, new_name, progress, data, cancel, flags);
  return btk_os_with_wide2(existing, new_name, FALSE, [&](const char16_t* from, const char16_t* to) {
    return CopyFileExW(from, to, progress, data, cancel, flags);
  });
}

extern "C" emu_replace* btk_ReplaceBegin(LPCSTR name, DWORD flags, int64_t expected_size) {
  if (btk_running_mode_is_legacy()) return emu_ReplaceBeginA(name, flags, expected_size);
  return btk_os_with_wide(name, static_cast<emu_replace*>(nullptr),
                          [&](const char16_t* wide) { return emu_ReplaceBeginW(wide, flags, expected_size); });
}
