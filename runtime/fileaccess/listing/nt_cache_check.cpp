// The NT directory cache's decisions: at directory open, whether the
// listing may be kept; later, whether a kept listing is still good; at
// close, the end of its change notification.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/listing/nt_cache.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/text/pro_format.h"

namespace {

// A directory written within these many 100-nanosecond units may still be
// changing within the same timestamp: 2 s locally, 30 s on a server.
constexpr uint64_t kLocalThreshold = 20000000;
constexpr uint64_t kRemoteThreshold = 300000000;
constexpr DWORD kChangeFilter = 0x11F;

uint64_t ticks_of(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

FILETIME filetime_of(uint64_t ticks) {
  FILETIME t;
  t.dwLowDateTime = static_cast<DWORD>(ticks);
  t.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return t;
}

HANDLE closed_handle() { return INVALID_HANDLE_VALUE; }

bool too_recent(const char* path, const FILETIME& write_time) {
  uint64_t threshold = kLocalThreshold;
  int64_t offset = 0;
  if (path[0] == '\\' || nt_cache_drive_is_remote(path[0]) != 0) {
    threshold = kRemoteThreshold;
    if (nt_cache_server_offset(path, &offset) == 0) {
      pro_printf("nt_cache> can't get remote system time for %s\n", path);
      return true;
    }
  }
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const uint64_t adjusted_now = ticks_of(now) + static_cast<uint64_t>(offset);
  // Unsigned: a write time ahead of the clock counts as old, not as recent.
  const uint64_t age = adjusted_now - ticks_of(write_time);
  const bool debug = pfa_dir_cache_debug_on() != 0;
  if (age > threshold) {
    if (debug) nt_cache_print_time(path, "NOT TOO RECENT", &write_time);
    return false;
  }
  if (debug) {
    nt_cache_print_time(path, "TOO RECENT", &write_time);
    const FILETIME shown = filetime_of(adjusted_now);
    nt_cache_print_time("", "(adjusted local time)", &shown);
  }
  return true;
}

}  // namespace

extern "C" int32_t nt_cache_open_check(const char* path, int32_t* cache_ok, HANDLE* notification,
                                       FILETIME* write_time) {
  const int32_t mode = nt_cache_get_mode();
  if (mode == 0 || path == nullptr) return 0;
  *cache_ok = nt_cache_drive_enabled(path[0]);
  if (*cache_ok == 0) return 0;
  if (mode == 1) {
    *notification = pfafs_find_change_notification_w(path, FALSE, kChangeFilter);
    if (*notification == INVALID_HANDLE_VALUE || *notification == nullptr) {
      *notification = closed_handle();
      *cache_ok = 0;
      return 0;
    }
    return 1;
  }
  int32_t answer = 0;
  if (nt_cache_dir_write_time(path, write_time)) answer = too_recent(path, *write_time) ? 0 : 1;
  *cache_ok = answer;
  return answer;
}

extern "C" int32_t nt_cache_still_valid(const char* path, int32_t close_flag, HANDLE* notification,
                                        const FILETIME* write_time) {
  const int32_t mode = nt_cache_get_mode();
  const bool debug = pfa_dir_cache_debug_on() != 0;
  if (mode == 1) {
    // A notification already closed (or never made) cannot vouch for the
    // listing: stale.
    const bool watching = *notification != nullptr && *notification != INVALID_HANDLE_VALUE;
    if (watching && WaitForSingleObject(*notification, 0) != 0) {
      if (debug) pro_printf("nt_cache> %s OK\n", path);
      return 1;
    }
    if (watching && close_flag != 0) {
      FindCloseChangeNotification(*notification);
      *notification = closed_handle();
    }
    if (debug) pro_printf("nt_cache> %s STALE\n", path);
    return 0;
  }
  if (mode != 2) return 0;
  FILETIME now{};
  if (nt_cache_dir_write_time(path, &now) && CompareFileTime(&now, write_time) == 0) {
    if (debug) nt_cache_print_time(path, "OK", &now);
    return 1;
  }
  if (debug) nt_cache_print_time(path, "STALE", &now);
  return 0;
}

extern "C" int32_t nt_directory_cache_invalidate(HANDLE* notification) {
  if (nt_cache_get_mode() != 1 || notification == nullptr || *notification == INVALID_HANDLE_VALUE) return 0;
  if (*notification == nullptr) {
    dbg_info_msg("nt_directory_cache_invalidate", "unexpected NULL");
    *notification = closed_handle();
    return 0;
  }
  FindCloseChangeNotification(*notification);
  *notification = closed_handle();
  return 1;
}
