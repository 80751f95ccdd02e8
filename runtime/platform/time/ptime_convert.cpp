// Time values: making them from now, from seconds and from struct tm, and
// converting them between local time and UTC.
//
// UTC seconds are pure arithmetic. Local seconds come from the C library's
// mktime; the zone offset found for a date is kept, so further times of that
// date cost only arithmetic, but only for a date whose offset is the same
// from its first to its last second: on the day summer time starts or ends
// the offset of one hour is not that of another, and every time of such a
// day goes to mktime. The kept offset also names the zone (TZ) it was found
// in, since a change of TZ changes every offset.
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "binding/startup/report/tk_msg.h"
#include "emu/crt/crt_time.h"
#include "runtime/platform/time/ptime.h"
#include "runtime/platform/time/ptime_internal.h"

using namespace ptime_impl;

namespace {

struct LocalDay {
  bool valid = false;
  std::string zone;
  int32_t year = 0, month = 0, day = 0;
  int64_t offset = 0;  // seconds to add to the fields read as UTC
  int32_t isdst = -1;
};
LocalDay g_local_day;
int32_t g_offset = 0;
ptime g_now_utc, g_now_local;

std::string current_zone() {
  const char* tz = getenv("TZ");
  return tz != nullptr ? std::string(1, '=') + tz : std::string();
}

bool in_clock_range(const ptime* v) {
  return v->tm_hour >= 0 && v->tm_hour < 24 && v->tm_min >= 0 && v->tm_min < 60 && v->tm_sec >= 0 && v->tm_sec < 60;
}

// The kept day when it holds the value's date, else null.
const LocalDay* kept_day(const ptime* v) {
  if (!g_local_day.valid || g_local_day.year != v->tm_year || g_local_day.month != v->tm_mon ||
      g_local_day.day != v->tm_mday || !in_clock_range(v) || g_local_day.zone != current_zone())
    return nullptr;
  return &g_local_day;
}

struct tm fields_of(const ptime* v) {
  struct tm t = {};
  t.tm_sec = v->tm_sec;
  t.tm_min = v->tm_min;
  t.tm_hour = v->tm_hour;
  t.tm_mday = v->tm_mday;
  t.tm_mon = v->tm_mon;
  t.tm_year = v->tm_year;
  t.tm_isdst = -1;
  return t;
}

// The offset of local time at one clock time of a date, or false.
bool offset_at(const ptime* v, int32_t hour, int32_t minute, int32_t second, int64_t* offset) {
  ptime at = *v;
  at.tm_hour = hour;
  at.tm_min = minute;
  at.tm_sec = second;
  struct tm t = fields_of(&at);
  const int64_t utc = ptime_tm_to_seconds_utc(&t);
  const int64_t local = crt_mktime(&t);
  if (local == -1) return false;
  *offset = local - utc;
  return true;
}

void keep_day_if_uniform(const ptime* v, int64_t offset, int32_t isdst) {
  int64_t first, last;
  if (!in_clock_range(v) || !offset_at(v, 0, 0, 0, &first) || !offset_at(v, 23, 59, 59, &last)) return;
  if (first != offset || last != offset) return;
  g_local_day.valid = true;
  g_local_day.zone = current_zone();
  g_local_day.year = v->tm_year;
  g_local_day.month = v->tm_mon;
  g_local_day.day = v->tm_mday;
  g_local_day.offset = offset;
  g_local_day.isdst = isdst;
}

int64_t local_seconds(const ptime* v) {
  struct tm t = fields_of(v);
  const int64_t utc = ptime_tm_to_seconds_utc(&t);
  if (const LocalDay* day = kept_day(v)) return utc + day->offset;
  const int64_t local = crt_mktime(&t);
  if (local == -1) return -1;
  keep_day_if_uniform(v, local - utc, t.tm_isdst);
  return local;
}

int64_t utc_seconds(const ptime* v) {
  int64_t year;
  int32_t month;
  carry_month(v->tm_year, v->tm_mon, &year, &month);
  struct tm t = fields_of(v);
  const int64_t seconds = ptime_tm_to_seconds_utc(&t);
  // The C library's range, so a time is valid as UTC exactly when it is as
  // local time; -1 stays the mark of a refusal.
  if (year < 1970 || seconds < 0 || seconds > CRT_MAX_TIME64) return -1;
  return seconds;
}

bool before_second_day(const ptime* v) {
  return v->tm_year < 70 || (v->tm_year == 70 && v->tm_mon == 0 && v->tm_mday == 1);
}

void from_fields(const struct tm* t, ptime* out, int32_t is_local) {
  out->tm_sec = t->tm_sec;
  out->tm_min = t->tm_min;
  out->tm_hour = t->tm_hour;
  out->tm_mday = t->tm_mday;
  out->tm_mon = t->tm_mon;
  out->tm_year = t->tm_year;
  out->tm_is_local = is_local;
}

// A value of the wanted kind (1 local, 0 UTC) for the same instant.
int32_t convert(const ptime* value, ptime* out, int32_t to_local) {
  if (value == nullptr || out == nullptr) return 0;
  if (before_second_day(value) || (value->tm_is_local != 0) == (to_local != 0)) {
    *out = *value;
    out->tm_is_local = to_local;
    return 1;
  }
  const int64_t seconds = ptime_to_seconds(value);
  if (seconds < 0) return 0;
  const struct tm* t = to_local ? crt_localtime(&seconds) : crt_gmtime(&seconds);
  if (t == nullptr) return 0;
  from_fields(t, out, to_local);
  return 1;
}

ptime* now_value(ptime* out, ptime* own, int32_t is_local) {
  ptime_clock c;
  now(&c);
  const int64_t seconds = static_cast<int64_t>(c.seconds) + g_offset;
  if (seconds <= 0) return nullptr;
  ptime* v = out != nullptr ? out : own;
  if (!is_local) return ptime_from_utc_seconds(v, seconds);
  const struct tm* t = crt_localtime(&seconds);
  if (t == nullptr) return nullptr;
  from_fields(t, v, 1);
  return v;
}

}  // namespace

namespace ptime_impl {
void reset_conversion_caches() {
  g_local_day = LocalDay();
  g_offset = 0;
}
int32_t now_offset() { return g_offset; }
}  // namespace ptime_impl

extern "C" int32_t ptime_set_offset(int32_t seconds) {
  g_offset = seconds;
  return 0;
}

extern "C" ptime* ptime_now_utc(ptime* out) { return now_value(out, &g_now_utc, 0); }
extern "C" ptime* ptime_now_local(ptime* out) { return now_value(out, &g_now_local, 1); }

extern "C" int32_t ptime_from_tm(const struct tm* tm, ptime* out, int32_t is_local) {
  if (out == nullptr) return -1;
  const struct tm zero = {};
  from_fields(tm != nullptr ? tm : &zero, out, is_local != 0);
  return 0;
}

extern "C" int32_t ptime_to_tm(const ptime* value, struct tm* out, int32_t no_compute) {
  if (value == nullptr || out == nullptr) return -1;
  struct tm t = fields_of(value);
  int64_t year;
  int32_t month;
  carry_month(value->tm_year, value->tm_mon, &year, &month);
  const int64_t days = days_from_civil(year, month + 1, 1) + value->tm_mday - 1;
  t.tm_wday = static_cast<int32_t>(((days + 4) % 7 + 7) % 7);
  t.tm_yday = static_cast<int32_t>(days - days_from_civil(year, 1, 1));
  if (value->tm_is_local == 0) {
    t.tm_isdst = 0;
  } else if (const LocalDay* day = kept_day(value)) {
    t.tm_isdst = day->isdst;
  } else if (!no_compute) {
    struct tm probe = fields_of(value);
    t.tm_isdst = crt_mktime(&probe) != -1 ? probe.tm_isdst : -1;
  }
  *out = t;
  return 0;
}

extern "C" int32_t ptime_copy(const ptime* value, ptime* out) {
  if (value == nullptr || out == nullptr) return 0;
  *out = *value;
  return 1;
}

extern "C" int64_t ptime_to_seconds(const ptime* value) {
  if (value == nullptr) return -1;
  return value->tm_is_local != 0 ? local_seconds(value) : utc_seconds(value);
}

extern "C" int32_t ptime_diff(const ptime* a, const ptime* b) {
  if (a == nullptr || b == nullptr) return 0;
  const int64_t d = ptime_to_seconds(a) - ptime_to_seconds(b);
  return d > INT32_MAX ? INT32_MAX : d < INT32_MIN ? INT32_MIN : static_cast<int32_t>(d);
}

extern "C" int32_t ptime_to_utc(const ptime* value, ptime* out) { return convert(value, out, 0); }
extern "C" int32_t ptime_to_local(const ptime* value, ptime* out) { return convert(value, out, 1); }

extern "C" int32_t ptime_compare(const ptime* time1, const ptime* time2) {
  if (time1 == nullptr || time2 == nullptr) {
    msg_report_fatal("ptime_compare", "bad parameters");
    return 0;
  }
  ptime a = *time1, b = *time2;
  if ((a.tm_is_local != 0) != (b.tm_is_local != 0)) {
    ptime* local = a.tm_is_local != 0 ? &a : &b;
    ptime utc;
    if (ptime_to_utc(local, &utc)) *local = utc;
  }
  if ((a.tm_is_local != 0) != (b.tm_is_local != 0)) {
    msg_report_fatal("ptime_compare", "tm_is_local should be the same for time1 and time2");
    return 0;
  }
  const int32_t fa[] = {a.tm_year, a.tm_mon, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec};
  const int32_t fb[] = {b.tm_year, b.tm_mon, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec};
  for (int i = 0; i < 6; ++i) {
    if (fa[i] == fb[i]) continue;
    // The sign of the difference without overflow.
    return fa[i] > fb[i] ? 1 : -1;
  }
  return 0;
}
