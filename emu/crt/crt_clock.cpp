// The C runtime's time, mktime, gmtime, localtime, ctime and clock over
// glibc's calendar, within the runtime's range of 1970 to 3000.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_time.h"

namespace {

thread_local struct tm t_fields;
thread_local char t_text[32];

int64_t monotonic_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The runtime's clock counts from its start-up, which is the load here.
const int64_t g_start_ms = monotonic_ms();

bool same_clock(const struct tm& a, const struct tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
         a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

bool in_range(const int64_t* t) {
  if (t == nullptr || *t < 0 || *t > CRT_MAX_TIME64) {
    errno = CRT_EINVAL;
    return false;
  }
  return true;
}

}  // namespace

extern "C" int64_t crt_time(int64_t* out) {
  const int64_t now = static_cast<int64_t>(time(nullptr));
  if (out != nullptr) *out = now;
  return now;
}

extern "C" int64_t _time64(int64_t* out) { return crt_time(out); }

extern "C" int64_t crt_mktime(struct tm* fields) {
  if (fields == nullptr) {
    errno = CRT_EINVAL;
    return -1;
  }
  // TZ is read again at every call, so a change of it counts at once.
  tzset();
  struct tm copy = *fields;
  // glibc's -1 for a failure is before 1970 as well, so one test refuses both.
  const time_t t = mktime(&copy);
  if (t < 0 || static_cast<int64_t>(t) > CRT_MAX_TIME64) {
    errno = CRT_EINVAL;
    return -1;
  }
  // The hour that summer time's end doubles reads as its first pass, in
  // summer time, whatever glibc's guess from its earlier calls would make of
  // it.
  if (fields->tm_isdst < 0 && copy.tm_isdst == 0) {
    struct tm summer = *fields;
    summer.tm_isdst = 1;
    const time_t earlier = mktime(&summer);
    if (earlier != static_cast<time_t>(-1) && earlier >= 0 && summer.tm_isdst > 0 && same_clock(summer, copy)) {
      *fields = summer;
      return static_cast<int64_t>(earlier);
    }
  }
  *fields = copy;
  return static_cast<int64_t>(t);
}

extern "C" struct tm* crt_gmtime(const int64_t* t) {
  if (!in_range(t)) return nullptr;
  const time_t seconds = static_cast<time_t>(*t);
  return gmtime_r(&seconds, &t_fields);
}

extern "C" struct tm* crt_localtime(const int64_t* t) {
  if (!in_range(t)) return nullptr;
  tzset();
  const time_t seconds = static_cast<time_t>(*t);
  return localtime_r(&seconds, &t_fields);
}

extern "C" char* crt_ctime(const int64_t* t) {
  static const char kDays[] = "SunMonTueWedThuFriSat";
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const struct tm* f = crt_localtime(t);
  if (f == nullptr) return nullptr;
  // The accepted range keeps every field to its width: the text has 25
  // characters and its terminator.
  const int written =
      snprintf(t_text, sizeof t_text, "%.3s %.3s %02d %02d:%02d:%02d %4d\n", kDays + 3 * f->tm_wday,
               kMonths + 3 * f->tm_mon, f->tm_mday, f->tm_hour, f->tm_min, f->tm_sec, f->tm_year + 1900);
  return written > 0 && static_cast<size_t>(written) < sizeof t_text ? t_text : nullptr;
}

extern "C" int32_t crt_clock(void) { return static_cast<int32_t>(monotonic_ms() - g_start_ms); }
