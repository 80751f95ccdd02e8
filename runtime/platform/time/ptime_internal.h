// Internal to runtime/platform: the calendar arithmetic and the time
// sources shared by the sources of runtime/platform/time.
#pragma once
#include <stdint.h>

#include "runtime/platform/time/ptime.h"

namespace ptime_impl {

// Days from 1970-01-01 to the date (month 1-12), proleptic Gregorian.
int64_t days_from_civil(int64_t year, int64_t month, int64_t day);
// The date of a day count from 1970-01-01 (month 1-12).
void civil_from_days(int64_t days, int64_t* year, int32_t* month, int32_t* day);
// A year (since 1900) and month (any int) with the month carried into the
// year: month 0-11 and the full year.
void carry_month(int32_t year_1900, int32_t month, int64_t* full_year, int32_t* month_0);

// The current clock through the installed source.
void now(ptime_clock* out);
int32_t sample(nt_timing_record* out);
void sleep_ms(uint32_t milliseconds);
// a - b with the microseconds borrowed from the seconds.
ptime_clock span(const ptime_clock& a, const ptime_clock& b);

// The offset ptime_set_offset set.
int32_t now_offset();
// Forgets the conversion caches and the offset (a test fixture's reset).
void reset_conversion_caches();

}  // namespace ptime_impl
