// Month names and numbers, and the current time as text read from the C
// library's "Wed Jan 02 02:03:55 1980\n".
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "emu/crt/crt_time.h"
#include "runtime/platform/time/ptime.h"
#include "runtime/platform/time/ptime_internal.h"

using namespace ptime_impl;

namespace {

// Turns the clock into dates in several layouts and maps months between names and numbers. The
// date functions share one path: now_ctime reads the replaceable clock, has the C library format
// it and hands back text with fixed columns, which callers cut by offset: month at 4, day at 8,
// time at 11, year at 20. Without such a text they give empty text or zeros.
const char* const kNames[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                              "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kAbbrevs[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The C library's text of now (25 characters), or false.
bool now_ctime(char text[27]) {
  ptime_clock c;
  now(&c);
  const int64_t seconds = c.seconds;
  const char* t = crt_ctime(&seconds);
  if (t == nullptr || strlen(t) < 25) return false;
  // Takes the 25 characters and the byte after them; the terminator added at 26 bounds even a
  // longer library text.
  memcpy(text, t, 26);
  text[26] = '\0';
  // A day of one digit may come with a leading blank.
  if (text[8] == ' ') text[8] = '0';
  return true;
}

void widen(const char* text, char16_t* out) {
  while (*text != '\0') *out++ = static_cast<unsigned char>(*text++);
  *out = 0;
}

}  // namespace

extern "C" const char* ptime_month_name(int32_t month) { return month >= 1 && month <= 12 ? kNames[month - 1] : "???"; }

extern "C" const char* ptime_month_abbrev(int32_t month) {
  return month >= 1 && month <= 12 ? kAbbrevs[month - 1] : "???";
}

// Upper-cases the caller's buffer in place, so it must be writable. Then it tests only the letters
// that tell months apart: "june" has J, no A second, N third, so 6. Other words can match too:
// "Maybe" gives 5.
extern "C" int32_t ptime_month_number(char* name) {
  if (name == nullptr) return 0;
  for (char* c = name; *c != '\0'; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  // The second and third letters are read only when the text reaches them.
  const char first = name[0];
  const char second = first != '\0' ? name[1] : '\0';
  const char third = second != '\0' ? name[2] : '\0';
  switch (first) {
    case 'A': return second == 'P' ? 4 : 8;
    case 'D': return 12;
    case 'F': return 2;
    case 'J': return second == 'A' ? 1 : third == 'N' ? 6 : 7;
    case 'M': return third == 'R' ? 3 : 5;
    case 'N': return 11;
    case 'O': return 10;
    case 'S': return 9;
    default: return 0;
  }
}

extern "C" char* ptime_now_ctime(char* out) {
  if (out == nullptr) return nullptr;
  char text[27];
  if (now_ctime(text))
    memcpy(out, text, 27);
  else
    out[0] = '\0';
  return out;
}

// The sample in the header comes out as "02-Jan-80 02:03:55".
extern "C" char16_t* ptime_now_text(char16_t* out) {
  if (out == nullptr) return nullptr;
  char text[27];
  char result[32] = "";
  if (now_ctime(text))
    snprintf(result, sizeof result, "%2.2s-%3.3s-%2.2s %8.8s", text + 8, text + 4, text + 22, text + 11);
  widen(result, out);
  return out;
}

extern "C" char16_t* ptime_now_stamp(char16_t* out) {
  if (out == nullptr) return nullptr;
  char text[27];
  char result[32] = "";
  if (now_ctime(text)) {
    // A writable copy, since ptime_month_number needs a terminated text and changes its case.
    char month[4] = {text[4], text[5], text[6], '\0'};
    // The precisions end each field inside the longer text; the sample gives "19800102.020355".
    snprintf(result, sizeof result, "%.4s%.2d%.2s.%.2s%.2s%.2s", text + 20, ptime_month_number(month), text + 8,
             text + 11, text + 14, text + 17);
  }
  widen(result, out);
  return out;
}

extern "C" int32_t ptime_today(int32_t* year, int32_t* month, int32_t* day) {
  char text[27];
  int32_t y = 0, m = 0, d = 0;
  if (now_ctime(text)) {
    y = atoi(text + 20);
    char name[4] = {text[4], text[5], text[6], '\0'};
    m = ptime_month_number(name);
    // atoi stops at the blank after the day, so "02 02:03:55" gives 2.
    d = atoi(text + 8);
  }
  if (year != nullptr) *year = y;
  if (month != nullptr) *month = m;
  if (day != nullptr) *day = d;
  return 0;
}
