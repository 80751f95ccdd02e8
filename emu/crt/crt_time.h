/* The C runtime's clock and calendar: time, mktime, gmtime, localtime,
   ctime and clock as that runtime answers them, and strftime in its "C"
   locale. Times are 64-bit seconds since 1970-01-01 00:00:00 UTC. */
#ifndef EMU_CRT_CRT_TIME_H
#define EMU_CRT_CRT_TIME_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The last second the calendar functions take: 3000-12-31 23:59:59 UTC. */
#define CRT_MAX_TIME64 INT64_C(32535215999)
/* clock() counts milliseconds. */
#define CRT_CLOCKS_PER_SEC 1000

/* The current time, also stored through out when it is not null. */
int64_t crt_time(int64_t* out);
int64_t _time64(int64_t* out);
/* The local time of the fields (normalised: 61 minutes is 1 hour 1 minute;
   tm_isdst > 0 reads them as summer time, 0 as standard time, < 0 lets the
   zone decide), in the zone the environment variable TZ names at the call.
   On success the fields are normalised in place with the week day, year day
   and summer-time flag. -1 with errno EINVAL, fields untouched, when the
   time lies before 1970-01-01 00:00:00 UTC or after CRT_MAX_TIME64. With
   tm_isdst < 0, a time in the hour that the end of summer time doubles is
   read as its first pass (summer time), every time. */
int64_t crt_mktime(struct tm* fields);
/* The UTC or local (TZ at the call) fields of *t in a buffer of the calling
   thread that the next call of either overwrites. Null with errno EINVAL for
   a null t, a negative time or one after CRT_MAX_TIME64 (a local time may
   still fall on 1969-12-31 west of Greenwich). */
struct tm* crt_gmtime(const int64_t* t);
struct tm* crt_localtime(const int64_t* t);
/* The local time of *t as "Wed Jan 02 02:03:55 1980\n": 25 characters, the
   day of the month always two digits, in a buffer of the calling thread.
   Null with errno EINVAL where crt_localtime gives null. */
char* crt_ctime(const int64_t* t);
/* Wall-clock milliseconds since the process started (not CPU time). */
int32_t crt_clock(void);

/* The C runtime's strftime: %c is "%m/%d/%y %H:%M:%S", %x "%m/%d/%y", %X
   "%H:%M:%S"; %z and %Z give the time zone name; the '#' flag removes
   leading zeros from numbers and makes %c and %x the long forms ("Tuesday,
   March 14, 1995, 12:41:29"). Returns the length written without the
   terminator, or 0 (with an empty buffer when size > 0) when the text does
   not fit or the format holds an unknown conversion (EINVAL). */
size_t crt_strftime(char* buffer, size_t size, const char* format, const struct tm* time);
/* The same in UTF-16 units. */
size_t crt_wcsftime(char16_t* buffer, size_t size, const char16_t* format, const struct tm* time);

#ifdef __cplusplus
}
#endif

#endif
