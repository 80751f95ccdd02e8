// Packed dates: the ten-byte record of a local time, its seconds, and its
// "D-Mon-YY hh:mm:ss" text.
#include <stdio.h>
#include <string.h>

#include "emu/crt/crt_time.h"
#include "runtime/platform/time/ptime.h"
#include "runtime/platform/time/ptime_internal.h"

using namespace ptime_impl;

extern "C" int32_t ptime_pack_tm(const struct tm* tm, ptime_packed* out) {
  if (tm == nullptr || out == nullptr) return 0;
  out->sec = static_cast<uint8_t>(tm->tm_sec);
  out->min = static_cast<uint8_t>(tm->tm_min);
  out->hour = static_cast<uint8_t>(tm->tm_hour);
  out->mday = static_cast<uint8_t>(tm->tm_mday);
  out->mon = static_cast<uint8_t>(tm->tm_mon);
  out->isdst = static_cast<uint8_t>(tm->tm_isdst);
  out->year = static_cast<int16_t>(tm->tm_year);
  out->zone = PTIME_ZONE_UNKNOWN;
  return 1;
}

extern "C" int32_t ptime_pack_now(ptime_packed* out, int64_t* seconds) {
  if (out == nullptr) return 0;
  int64_t t = seconds != nullptr ? *seconds : 0;
  if (t == 0) {
    ptime_clock c;
    now(&c);
    t = static_cast<int64_t>(c.seconds) + now_offset();
  }
  if (seconds != nullptr) *seconds = t;
  const struct tm* local = crt_localtime(&t);
  if (local == nullptr) return 0;
  return ptime_pack_tm(local, out);
}

extern "C" int32_t ptime_unpack(const ptime_packed* packed, struct tm* out) {
  if (packed == nullptr || out == nullptr) return 0;
  struct tm t = {};
  t.tm_sec = packed->sec;
  t.tm_min = packed->min;
  t.tm_hour = packed->hour;
  t.tm_mday = packed->mday;
  t.tm_mon = packed->mon;
  t.tm_year = packed->year;
  t.tm_isdst = packed->isdst;
  t.tm_wday = -1;
  t.tm_yday = -1;
  *out = t;
  return 1;
}

extern "C" int64_t ptime_packed_to_seconds(const ptime_packed* packed) {
  if (packed == nullptr) return 0;
  // A month beyond 11 carries into the following years instead of reading
  // past the table of month lengths.
  int64_t year;
  int32_t month;
  carry_month(packed->year, packed->mon, &year, &month);
  const int64_t days = days_from_civil(year, month + 1, 1) + packed->mday - 1;
  int64_t seconds = days * 86400 + packed->hour * 3600 + packed->min * 60 + packed->sec;
  if (packed->zone != PTIME_ZONE_UNKNOWN) seconds += static_cast<int64_t>(packed->zone) * 60;
  return seconds;
}

extern "C" int32_t ptime_packed_to_text(const ptime_packed* packed, char* text) {
  if (packed == nullptr || text == nullptr) return 0;
  // "Jan" from "JAN": the second and third letters in lower case.
  char month[4];
  memcpy(month, ptime_month_abbrev(packed->mon + 1), sizeof month);
  for (int i = 1; i < 3; ++i)
    if (month[i] >= 'A' && month[i] <= 'Z') month[i] = static_cast<char>(month[i] - 'A' + 'a');
  snprintf(text, PTIME_PACKED_TEXT_SIZE, "%d-%3.3s-%2.2d %02d:%02d:%02d", packed->mday, month, packed->year,
           packed->hour, packed->min, packed->sec);
  return 0;
}

extern "C" int32_t ptime_text_to_packed(const char* text, ptime_packed* out) {
  if (text == nullptr || out == nullptr) return 0;
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  // The month field takes three letters at most, whatever the word's length.
  // The year is read with up to three digits: ptime_packed_to_text writes
  // years since 1900, which have three from 2000 on.
  char month[4] = {0};
  if (sscanf(text, "%2d-%3s-%3d %2d:%2d:%2d", &day, month, &year, &hour, &minute, &second) != 6) return 0;
  const int32_t number = ptime_month_number(month);
  if (number == 0) return 0;
  struct tm t = {};
  t.tm_sec = second;
  t.tm_min = minute;
  t.tm_hour = hour;
  t.tm_mday = day;
  t.tm_mon = number - 1;
  t.tm_year = year;
  return ptime_pack_tm(&t, out);
}
