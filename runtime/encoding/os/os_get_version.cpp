// GetVersionEx by running mode. In "Unicode" mode the wide record is the
// extended form when the caller's record is the extended narrow one (156
// bytes), the plain form for the plain one (148 bytes); a record of any
// other size is refused by the wide call, as by the narrow one, instead of
// being written as if it were plain.
#include <string.h>

#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

extern "C" BOOL btk_GetVersionEx(LPOSVERSIONINFOA info) {
  if (btk_running_mode_is_legacy()) return GetVersionExA(info);
  if (info == nullptr) return GetVersionExW(nullptr);
  const bool extended = info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXA);
  const bool plain = info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOA);
  OSVERSIONINFOEXW wide = {};
  wide.dwOSVersionInfoSize = extended ? sizeof(OSVERSIONINFOEXW) : plain ? sizeof(OSVERSIONINFOW) : 0;
  if (!GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&wide))) return FALSE;
  // The text first, so that a failure leaves the record as it was.
  char text[sizeof info->szCSDVersion];
  if (!btk_os_put_name(wide.szCSDVersion, text, sizeof text)) return FALSE;
  info->dwMajorVersion = wide.dwMajorVersion;
  info->dwMinorVersion = wide.dwMinorVersion;
  info->dwBuildNumber = wide.dwBuildNumber;
  info->dwPlatformId = wide.dwPlatformId;
  memcpy(info->szCSDVersion, text, sizeof text);
  if (extended) {
    LPOSVERSIONINFOEXA ex = reinterpret_cast<LPOSVERSIONINFOEXA>(info);
    ex->wServicePackMajor = wide.wServicePackMajor;
    ex->wServicePackMinor = wide.wServicePackMinor;
    ex->wSuiteMask = wide.wSuiteMask;
    ex->wProductType = wide.wProductType;
    ex->wReserved = wide.wReserved;
  }
  return TRUE;
}
