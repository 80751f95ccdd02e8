// FindFirstFile and FindNextFile by running mode. In "Unicode" mode the W
// call fills a wide record, whose numbers are copied and whose names are
// put into the caller's record as UTF-8, cut at a character boundary where
// they do not fit its fields.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_wide_args_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

namespace {

// The wide record into the caller's; 0 (nothing written) when a name
// cannot be converted.
int narrow_record(const WIN32_FIND_DATAW& wide, WIN32_FIND_DATAA* found) {
  // The names go to a copy first, so that a failure leaves the record whole.
  WIN32_FIND_DATAA record;
  if (!btk_os_put_name(wide.cFileName, record.cFileName, sizeof record.cFileName) ||
      !btk_os_put_name(wide.cAlternateFileName, record.cAlternateFileName, sizeof record.cAlternateFileName))
    return 0;
  record.dwFileAttributes = wide.dwFileAttributes;
  record.ftCreationTime = wide.ftCreationTime;
  record.ftLastAccessTime = wide.ftLastAccessTime;
  record.ftLastWriteTime = wide.ftLastWriteTime;
  record.nFileSizeHigh = wide.nFileSizeHigh;
  record.nFileSizeLow = wide.nFileSizeLow;
  record.dwReserved0 = wide.dwReserved0;
  record.dwReserved1 = wide.dwReserved1;
  *found = record;
  return 1;
}

}  // namespace

namespace {

// The first entry by running mode, through the A or the W form given.
template <typename NarrowFirst, typename WideFirst>
HANDLE find_first(LPCSTR name, LPWIN32_FIND_DATAA found, NarrowFirst narrow_first, WideFirst wide_first) {
  if (btk_running_mode_is_legacy()) return narrow_first(name, found);
  return btk_os_with_wide(name, INVALID_HANDLE_VALUE, [found, wide_first](const char16_t* wide_name) {
    WIN32_FIND_DATAW wide;
    HANDLE search = wide_first(wide_name, found != nullptr ? &wide : nullptr);
    if (search == INVALID_HANDLE_VALUE || narrow_record(wide, found)) return search;
    // A record that cannot be handed over is a search that failed.
    FindClose(search);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  });
}

}  // namespace

extern "C" HANDLE btk_FindFirstFile(LPCSTR name, LPWIN32_FIND_DATAA found) {
  return find_first(name, found, FindFirstFileA, FindFirstFileW);
}

extern "C" HANDLE btk_find_first_file_no_link(LPCSTR name, LPWIN32_FIND_DATAA found) {
  return find_first(name, found, emu_find_first_file_no_link_a, emu_find_first_file_no_link_w);
}

extern "C" BOOL btk_FindNextFile(HANDLE search, LPWIN32_FIND_DATAA found) {
  if (btk_running_mode_is_legacy()) return FindNextFileA(search, found);
  WIN32_FIND_DATAW wide;
  if (!FindNextFileW(search, found != nullptr ? &wide : nullptr)) return FALSE;
  return narrow_record(wide, found) ? TRUE : FALSE;
}
