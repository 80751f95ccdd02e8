// The clock and calendar: the current time, time values that know whether
// they are local or UTC, packed dates and their text, date formatting by
// pattern, month names, CPU times, sleeps and delays, and the timing
// messages that PRO_DISPLAY_TIMING switches on.
#pragma once
#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

// A clock reading (or a span): seconds since 1970-01-01 UTC and microseconds.
typedef struct ptime_clock {
  int32_t seconds;
  int32_t microseconds;
} ptime_clock;

// A time value: the first six fields as in struct tm (month 0-11, year since
// 1900), then 1 for local time or 0 for UTC.
typedef struct ptime {
  int32_t tm_sec;
  int32_t tm_min;
  int32_t tm_hour;
  int32_t tm_mday;
  int32_t tm_mon;
  int32_t tm_year;
  int32_t tm_is_local;
} ptime;

// Zone offset of a packed date whose zone is unknown.
#define PTIME_ZONE_UNKNOWN 9999

// A packed date: month 0-11, year since 1900, zone offset in minutes.
typedef struct ptime_packed {
  uint8_t sec;
  uint8_t min;
  uint8_t hour;
  uint8_t mday;
  uint8_t mon;
  uint8_t isdst;
  int16_t year;
  int16_t zone;
} ptime_packed;

// ---- Clock and sleeping ----
// The current time (seconds and microseconds of one reading). 0.
int32_t ptime_now(ptime_clock* now);
int32_t ptime_clock_now(ptime_clock* now);
int32_t ptime_clock_now_2(ptime_clock* now);
// The current time in seconds with its fraction.
double ptime_clock_seconds(void);
// Replaces *value by now minus it, the microseconds within 0-999999. 0.
int32_t ptime_clock_elapsed(ptime_clock* value);
// "elapsed time for LABEL was S seconds, U microseconds\n" through pro_printf.
int32_t ptime_print_elapsed(const ptime_clock* elapsed, const char* label);
// "frames per second for LABEL was F\n" with F = 1 / elapsed (0.000 for an
// elapsed time that is not above 0).
int32_t ptime_print_fps(const ptime_clock* elapsed, const char* label);
// The process's kernel or user CPU time. 0 (a zero time when unknown).
int32_t ptime_kernel_time(ptime_clock* out);
int32_t ptime_user_time(ptime_clock* out);
// Sleeps microseconds / 1000 milliseconds (nothing for a negative count). 1.
int32_t pro_sleep_usec(int32_t microseconds);
// 0 without sleeping when either part is negative or both are 0; else sleeps
// seconds (at most 1,000,000) * 1000 + microseconds / 1000 milliseconds, at
// least 1, and gives 1.
int32_t pro_sleep_timeval(ptime_clock span);
// Waits tenths of a second (at most 30; more prints a warning when the
// run mode is not 0) on the timing samples, sleeping between them; 0 at
// once in the regression run modes 9029, 9129, 9229 and 9329. -1 for a
// negative count or a failed sample. The three values are not used.
int32_t spg_delay(int32_t tenths, const void* a, const void* b, const void* c);

// ---- Time values ----
int32_t ptime_set_offset(int32_t seconds);
// The current time (plus the offset) into *out, or into a static value of
// each kind when out is null; null when that time is not above 0.
ptime* ptime_now_utc(ptime* out);
ptime* ptime_now_local(ptime* out);
// The UTC value of any 64-bit count of seconds (before 1970 too); the years
// are held within what a time value can count. Null out: nothing, null.
ptime* ptime_from_utc_seconds(ptime* out, int64_t seconds);
// Copies the six fields (zeros for a null tm) and sets the kind. 0, or -1
// for a null out.
int32_t ptime_from_tm(const struct tm* tm, ptime* out, int32_t is_local);
// Copies the six fields, the week and year day, and the summer-time flag:
// 0 for UTC; for local time known for the value's date, else computed by
// the C library unless no_compute is set (then -1: let it decide). 0, or -1
// for a null argument.
int32_t ptime_to_tm(const ptime* value, struct tm* out, int32_t no_compute);
int32_t ptime_copy(const ptime* value, ptime* out);
// Seconds since 1970 of the value: exact arithmetic for UTC, the C library's
// reading of the zone for local time. -1 for null or a time the C library
// refuses (before 1970 UTC or after the year 3000).
int64_t ptime_to_seconds(const ptime* value);
// seconds(a) - seconds(b) within the int range; 0 when either is null.
int32_t ptime_diff(const ptime* a, const ptime* b);
// The same instant as UTC or local time. 1, or 0 for null arguments or a
// time the C library refuses. A value before 1970-01-02 is copied with only
// its kind changed.
int32_t ptime_to_utc(const ptime* value, ptime* out);
int32_t ptime_to_local(const ptime* value, ptime* out);
// > 0, 0, < 0 as time1 is later, equal or earlier (a local value is taken to
// UTC first). 0 with a fatal report for a null argument or values that
// cannot be brought to one kind.
int32_t ptime_compare(const ptime* time1, const ptime* time2);
int32_t ptime_is_leap(int32_t year);
// The day of the year from 0 (month 0-11); -1 for a month outside 0-11.
int32_t ptime_yday(int32_t year, int32_t month, int32_t day);
// Seconds since 1970 of the fields read as UTC (months outside 0-11 carry
// into the year); 0 before 1970 and for null.
int64_t ptime_tm_to_seconds_utc(const struct tm* tm);

// ---- Packed dates ----
// The local time of *seconds (null or 0: now plus the offset, stored back)
// packed with an unknown zone. 1, or 0 for a null record or a time the C
// library refuses.
int32_t ptime_pack_now(ptime_packed* out, int64_t* seconds);
// 1 with the zone unknown; 0 for a null argument.
int32_t ptime_pack_tm(const struct tm* tm, ptime_packed* out);
// 1 with week day and year day -1; 0 for a null argument.
int32_t ptime_unpack(const ptime_packed* packed, struct tm* out);
// Seconds since 1970 of the packed fields (plus zone * 60 when it is known).
int64_t ptime_packed_to_seconds(const ptime_packed* packed);
// "D-Mon-YY hh:mm:ss" (year since 1900, at least two digits) into text of
// at least PTIME_PACKED_TEXT_SIZE bytes. 0.
#define PTIME_PACKED_TEXT_SIZE 32
int32_t ptime_packed_to_text(const ptime_packed* packed, char* text);
// Reads "D-Mon-YY hh:mm:ss" (two digits at most per number but three for
// the year, three letters of month); 1 when all six fields were read and the month is known, else 0.
int32_t ptime_text_to_packed(const char* text, ptime_packed* out);

// ---- Dates as text ----
#define PTIME_FORMAT_MAX 80
// Store at most 80 units of pattern (null or empty: the default). 0.
int32_t ptime_set_date_format(int32_t unused, const char16_t* pattern, const void* unused_2);
int32_t ptime_set_datetime_format(int32_t unused, const char16_t* pattern, const void* unused_2);
// The stored pattern or the default into out (81 units). 0.
int32_t ptime_get_date_format(char16_t* out);
int32_t ptime_get_datetime_format(char16_t* out);
// The same in a static buffer.
const char16_t* ptime_date_format(void);
const char16_t* ptime_datetime_format(void);
// Fills out (size units, terminator included; nothing for size < 1) by the
// pattern's '%' codes. 1, or 0 for a null pattern or out.
int32_t ptime_format_date_time(const char16_t* pattern, int32_t year, int32_t month, int32_t day, int32_t with_time,
                               int32_t hours, int32_t minutes, int32_t seconds, char16_t* out, int32_t size);
int32_t ptime_format_date(const char16_t* pattern, int32_t year, int32_t month, int32_t day, char16_t* out,
                          int32_t size);
// "DD-Mon-YY hh:mm:ss" of now into out (19 units and the terminator).
char16_t* ptime_now_text(char16_t* out);
// "YYYYMMDD.hhmmss" of now into out (15 units and the terminator).
char16_t* ptime_now_stamp(char16_t* out);
// The C library's text of now ("Wed Jan 02 02:03:55 1980\n") into out (27
// bytes; empty when the time cannot be had).
char* ptime_now_ctime(char* out);
// Today's year, month 1-12 and day (any may be null). 0.
int32_t ptime_today(int32_t* year, int32_t* month, int32_t* day);
// The month of a three-letter name (upper-cased in place); 0 when unknown.
int32_t ptime_month_number(char* name);
// "JANUARY" ... "DECEMBER", "JAN" ... "DEC"; "???" outside 1-12.
const char* ptime_month_name(int32_t month);
const char* ptime_month_abbrev(int32_t month);

// ---- Timing messages ----
void timing_init(void);
void timing_report(const char* label, const char* text);
void timing_stamp(const char* label);
void timing_reference(int32_t restore, int32_t* seconds, int32_t* microseconds);
void timing_elapsed(int32_t* seconds, int32_t* microseconds, int32_t* now_seconds, int32_t* now_microseconds);

// ---- Stubs ----
int32_t ptime_unsupported(const void* unused);
int32_t ptime_unsupported_2(const void* unused);
int32_t ptime_unsupported_3(const void* unused);
int32_t ptime_zero(int32_t unused);
int32_t ptime_zone_minutes(const void* a, const void* b);
int64_t ptime_sub(int64_t a, int64_t b);
int64_t ptime_add(int64_t a, int64_t b);

// ---- Test fixtures ----
// The sources this code reads time from and sleeps through. A null member
// keeps the system's: the clock from GetSystemTimeAsFileTime, the samples
// from nt_timing_sample (a sample function gives 0 for a failed sample),
// sleeps through Sleep. A null table restores all.
typedef struct nt_timing_record nt_timing_record;
typedef struct ptime_sources {
  void (*now)(ptime_clock* out);
  int32_t (*sample)(nt_timing_record* out);
  void (*sleep_ms)(uint32_t milliseconds);
} ptime_sources;
void ptime_set_sources(const ptime_sources* sources);
// Sets the timing switch (timing_init only turns it on) and forgets the
// caches of the conversions, so each test starts from the state at load.
void ptime_reset_for_tests(int32_t timing_on);

#ifdef __cplusplus
}
static_assert(sizeof(ptime_packed) == 10, "ptime_packed");
static_assert(sizeof(ptime) == 28, "ptime");
#endif
