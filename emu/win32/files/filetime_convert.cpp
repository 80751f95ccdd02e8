// FILETIMEs moved into the local time zone and broken down into SYSTEMTIMEs.
#include <time.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/systime.h"

namespace {

// Shifts tick counts by the local zone's offset, or splits them into UTC calendar fields. Both
// functions rebase the ticks to 1970 and floor them to whole seconds for the C library; the
// sub-second part survives because it is taken from the ticks, not from those seconds.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kUnixEpoch = 116444736000000000;  // 1970-01-01 in FILETIME units

// Floor division, so that times before 1970 fall in the right second.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

extern "C" BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
  if (utc == nullptr || local == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const uint64_t ticks = emu_filetime_get(utc);
  const time_t seconds = static_cast<time_t>(floor_div(static_cast<int64_t>(ticks) - kUnixEpoch, kTicksPerSecond));
  struct tm parts;
  // The offset is the one in force at that instant, daylight saving included; if the conversion
  // fails, the time is passed on unshifted.
  const int64_t offset = localtime_r(&seconds, &parts) != nullptr ? parts.tm_gmtoff : 0;
  // A negative offset wraps when cast, and the unsigned sum wraps back: -3600 seconds takes
  // 36000000000 ticks off.
  emu_filetime_put(ticks + static_cast<uint64_t>(offset * kTicksPerSecond), local);
  return TRUE;
}

extern "C" BOOL FileTimeToSystemTime(const FILETIME* time, LPSYSTEMTIME out) {
  const uint64_t ticks = time != nullptr ? emu_filetime_get(time) : 0;
  // Ticks of 2^63 or more would turn negative in the signed cast below.
  if (time == nullptr || out == nullptr || ticks >= (1ull << 63)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t since_epoch = static_cast<int64_t>(ticks) - kUnixEpoch;
  const time_t seconds = static_cast<time_t>(floor_div(since_epoch, kTicksPerSecond));
  // Flooring keeps this within 0 to 9999999: one tick before 1970 gives second -1, rest 9999999
  // and 999 milliseconds.
  const int64_t rest = since_epoch - static_cast<int64_t>(seconds) * kTicksPerSecond;
  struct tm parts;
  if (gmtime_r(&seconds, &parts) == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  out->wYear = static_cast<WORD>(parts.tm_year + 1900);
  out->wMonth = static_cast<WORD>(parts.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  out->wDay = static_cast<WORD>(parts.tm_mday);
  out->wHour = static_cast<WORD>(parts.tm_hour);
  out->wMinute = static_cast<WORD>(parts.tm_min);
  out->wSecond = static_cast<WORD>(parts.tm_sec);
  out->wMilliseconds = static_cast<WORD>(rest / 10000);
  return TRUE;
}
