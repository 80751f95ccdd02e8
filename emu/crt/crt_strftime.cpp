// strftime and wcsftime in the C runtime's "C" locale.
#include "emu/crt/crt_time.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/win32/core/utf.h"

namespace {

// Formats a broken-down time by a strftime pattern, with fixed English names. The format is walked
// once, and literal bytes and conversions go through a bounded writer that remembers when it ran
// out of room; the narrow entry point then turns that state into a length or an error. The wide
// one converts the format to UTF-8, runs the narrow one into a temporary buffer and converts the
// result back, so both share one set of conversions.
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// A bounded writer. A piece is written whole or not at all, and after the first that does not fit
// all later ones are dropped, so room stays at least 1 and the terminator always has a place.
struct Out {
  char* p;
  size_t room;  // bytes left, terminator included
  bool full;
  void put(const char* s, size_t n) {
    if (full) return;
    // Equality is refused too, for the terminator: with 5 bytes left, "2024" fits and a
    // five-character piece does not.
    if (n >= room) {
      full = true;
      return;
    }
    memcpy(p, s, n);
    p += n;
    room -= n;
  }
  void put(const char* s) { put(s, strlen(s)); }
  // A number of the given width, zero-padded unless the '#' flag drops the
  // leading zeros.
  void number(int value, int width, bool alt) {
    char text[16];
    // "%0*d" takes a width and a value, "%d" only a value. With '#', the value is therefore passed
    // first and the extra argument is ignored.
    snprintf(text, sizeof text, alt ? "%d" : "%0*d", alt ? value : width, value);
    put(text);
  }
};

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Days before the year's first first_weekday (0 Sunday, 1 Monday) fall in week 0. If 1 January is
// a Wednesday and weeks start on Sunday, it gives (0 + 7 - 3) / 7 = 0, and the next Sunday, day 4,
// gives (4 + 7 - 0) / 7 = 1.
int week_of_year(const struct tm* t, int first_weekday) {
  int wday = (t->tm_wday - first_weekday + 7) % 7;
  return (t->tm_yday + 7 - wday) / 7;
}

// Writes one conversion; false for an unknown one.
bool convert(Out* out, char c, bool alt, const struct tm* t) {
  // Clamped because both index the name tables; the numeric conversions print the fields as they
  // are.
  int wday = clamp(t->tm_wday, 0, 6);
  int mon = clamp(t->tm_mon, 0, 11);
  switch (c) {
    case 'a': out->put(kDays[wday], 3); return true;
    case 'A': out->put(kDays[wday]); return true;
    case 'b': out->put(kMonths[mon], 3); return true;
    case 'B': out->put(kMonths[mon]); return true;
    case 'c':
      if (alt) {
        // With '#' this gives "Sunday, March 3, 2024, 14:05:09", without it "03/03/24 14:05:09".
        convert(out, 'x', true, t);
        out->put(", ");
        convert(out, 'X', false, t);
      } else {
        convert(out, 'x', false, t);
        out->put(" ");
        convert(out, 'X', false, t);
      }
      return true;
    case 'd': out->number(t->tm_mday, 2, alt); return true;
    case 'H': out->number(t->tm_hour, 2, alt); return true;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    case 'I': out->number(t->tm_hour % 12 == 0 ? 12 : t->tm_hour % 12, 2, alt); return true;
    case 'j': out->number(t->tm_yday + 1, 3, alt); return true;
    case 'm': out->number(t->tm_mon + 1, 2, alt); return true;
    case 'M': out->number(t->tm_min, 2, alt); return true;
    case 'p': out->put(t->tm_hour < 12 ? "AM" : "PM"); return true;
    case 'S': out->number(t->tm_sec, 2, alt); return true;
    case 'U': out->number(week_of_year(t, 0), 2, alt); return true;
    case 'w': out->number(t->tm_wday, 1, alt); return true;
    case 'W': out->number(week_of_year(t, 1), 2, alt); return true;
    case 'x':
      if (alt) {
        out->put(kDays[wday]);
        out->put(", ");
        out->put(kMonths[mon]);
        out->put(" ");
        out->number(t->tm_mday, 2, true);
        out->put(", ");
        out->number(t->tm_year + 1900, 4, true);
      } else {
        out->number(t->tm_mon + 1, 2, false);
        out->put("/");
        out->number(t->tm_mday, 2, false);
        out->put("/");
        out->number((t->tm_year + 1900) % 100, 2, false);
      }
      return true;
    case 'X':
      // The flag has no effect here: the time keeps its leading zeros.
      out->number(t->tm_hour, 2, false);
      out->put(":");
      out->number(t->tm_min, 2, false);
      out->put(":");
      out->number(t->tm_sec, 2, false);
      return true;
    case 'y': out->number((t->tm_year + 1900) % 100, 2, alt); return true;
    case 'Y': out->number(t->tm_year + 1900, 4, alt); return true;
    case 'z':
    case 'Z':
      // tzname is valid only after tzset. Both letters give the zone's name, and a negative
      // tm_isdst (unknown) counts as standard time.
      tzset();
      out->put(tzname[t->tm_isdst > 0 ? 1 : 0]);
      return true;
    case '%': out->put("%", 1); return true;
    default: return false;
  }
}

}  // namespace

// Returns the length without the terminator, or 0 on failure with the buffer emptied if it is
// usable. An empty format also gives 0, but leaves errno alone.
extern "C" size_t crt_strftime(char* buffer, size_t size, const char* format, const struct tm* time) {
  if (buffer == nullptr || size == 0 || format == nullptr || time == nullptr) {
    errno = CRT_EINVAL;
    return 0;
  }
  Out out{buffer, size, false};
  for (const char* f = format; *f != '\0' && !out.full; ++f) {
    if (*f != '%') {
      // Copied byte by byte, so UTF-8 sequences in the format pass through unchanged.
      out.put(f, 1);
      continue;
    }
    ++f;
    bool alt = *f == '#';
    if (alt) ++f;
    // A format ending in "%" or "%#" is an error like an unknown letter, and what was already
    // written is discarded.
    if (*f == '\0' || !convert(&out, *f, alt, time)) {
      buffer[0] = '\0';
      errno = CRT_EINVAL;
      return 0;
    }
  }
  if (out.full) {
    buffer[0] = '\0';
    errno = CRT_ERANGE;
    return 0;
  }
  *out.p = '\0';
  // room still counts the terminator's byte, so the difference is the text alone: 5 - 1 = 4 for
  // "2024" in 5 bytes.
  return size - out.room;
}

extern "C" size_t crt_wcsftime(char16_t* buffer, size_t size, const char16_t* format, const struct tm* time) {
  if (buffer == nullptr || size == 0 || format == nullptr || time == nullptr) {
    errno = CRT_EINVAL;
    return 0;
  }
  // Makes the buffer an empty string for the failure paths below.
  buffer[0] = 0;
  char* format8 = crt_to_utf8(format);
  if (format8 == nullptr) return 0;
  // Every unit of the result takes at least one byte, and at most three.
  size_t cap = size * 3 + 1;
  char* text = static_cast<char*>(malloc(cap));
  size_t n = text != nullptr ? crt_strftime(text, cap, format8, time) : 0;
  // For an empty result this is the errno already present, so writing it back at the end changes
  // nothing.
  int err = text == nullptr ? CRT_ENOMEM : errno;
  free(format8);
  size_t result = 0;
  if (n > 0) {
    // The first pass only counts the units, so a result that is too long is refused before the
    // caller's buffer is touched.
    size_t units = emu_utf8_to_utf16(text, n, nullptr, 0);
    if (units == EMU_UTF_INVALID) {
      err = CRT_EILSEQ;
    } else if (units >= size) {
      err = CRT_ERANGE;
    } else {
      emu_utf8_to_utf16(text, n, buffer, units);
      buffer[units] = 0;
      result = units;
    }
  }
  free(text);
  if (result == 0) errno = err;
  return result;
}
