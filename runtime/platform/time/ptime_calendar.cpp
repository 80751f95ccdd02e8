// Calendar arithmetic: leap years, days of the year, and seconds from and
// to broken-down UTC times over the whole 64-bit range.
#include "runtime/platform/time/ptime.h"
#include "runtime/platform/time/ptime_internal.h"

namespace ptime_impl {

// Civil dates from and to day counts by whole 400-year eras, so every year,
// before 1970 included, costs the same few operations.
int64_t days_from_civil(int64_t year, int64_t month, int64_t day) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day comes last.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April,
  // 61 for May.
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t days, int64_t* year, int32_t* month, int32_t* day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  // The divisions take out the leap days passed so far. The last one matters only on day 146096 of
  // an era, which would otherwise give year 400 instead of 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  *year = yoe + era * 400 + (*month <= 2);
}

void carry_month(int32_t year_1900, int32_t month, int64_t* full_year, int32_t* month_0) {
  int64_t carry = month / 12;
  int32_t m = month % 12;
  // The remainder keeps the sign of the month, so month -1 becomes month 11 of the previous year.
  if (m < 0) {
    m += 12;
    --carry;
  }
  *full_year = static_cast<int64_t>(year_1900) + 1900 + carry;
  *month_0 = m;
}

}  // namespace ptime_impl

using namespace ptime_impl;

namespace {
const int32_t kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
}

extern "C" int32_t ptime_is_leap(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Takes the full year and a month from 0, and counts from 0: 2024, 2, 1 gives 59 + 1 + 1 - 1 = 60.
extern "C" int32_t ptime_yday(int32_t year, int32_t month, int32_t day) {
  if (month < 0 || month > 11) return -1;
  return kDaysBefore[month] + (month > 1 && ptime_is_leap(year)) + day - 1;
}

extern "C" int64_t ptime_tm_to_seconds_utc(const struct tm* tm) {
  if (tm == nullptr) return 0;
  int64_t year;
  int32_t month;
  carry_month(tm->tm_year, tm->tm_mon, &year, &month);
  // Tested after the carry, so month 12 of 1969 is accepted. The 0 returned here is also the value
  // of 1970-01-01 00:00:00.
  if (year < 1970) return 0;
  const int64_t days = days_from_civil(year, month + 1, 1) + static_cast<int64_t>(tm->tm_mday) - 1;
  return days * 86400 + static_cast<int64_t>(tm->tm_hour) * 3600 + static_cast<int64_t>(tm->tm_min) * 60 + tm->tm_sec;
}

extern "C" ptime* ptime_from_utc_seconds(ptime* out, int64_t seconds) {
  if (out == nullptr) return nullptr;
  // Beyond about two billion years the year since 1900 no longer fits.
  constexpr int64_t kLimit = INT64_C(60000000000000000);
  if (seconds > kLimit) seconds = kLimit;
  if (seconds < -kLimit) seconds = -kLimit;
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Rounds down for times before 1970: -1 second becomes day -1 with 86399 seconds, which is
  // 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  int64_t year;
  int32_t month, day;
  civil_from_days(days, &year, &month, &day);
  out->tm_sec = static_cast<int32_t>(rest % 60);
  out->tm_min = static_cast<int32_t>(rest / 60 % 60);
  out->tm_hour = static_cast<int32_t>(rest / 3600);
  out->tm_mday = day;
  out->tm_mon = month - 1;
  out->tm_year = static_cast<int32_t>(year - 1900);
  out->tm_is_local = 0;
  return out;
}
