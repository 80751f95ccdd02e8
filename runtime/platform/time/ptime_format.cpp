// Dates and date-times as text by pattern: '%' starts each piece, whose
// leading code gives a value and whose rest is copied after it.
#include <stdio.h>
#include <string.h>

#include <string>
#include <string_view>

#include "runtime/encoding/language/unicode_state.h"
#include "runtime/platform/time/ptime.h"

namespace {

char16_t g_date_pattern[PTIME_FORMAT_MAX + 1];
char16_t g_datetime_pattern[PTIME_FORMAT_MAX + 1];
char16_t g_date_shown[PTIME_FORMAT_MAX + 1];
char16_t g_datetime_shown[PTIME_FORMAT_MAX + 1];

// Copies at most PTIME_FORMAT_MAX units and the terminator.
void copy_pattern(char16_t* to, const char16_t* from) {
  // A null source gives an empty string. The target needs room for PTIME_FORMAT_MAX + 1 units,
  // since no size is passed in.
  size_t n = 0;
  if (from != nullptr)
    while (n < PTIME_FORMAT_MAX && from[n] != 0) {
      to[n] = from[n];
      ++n;
    }
  to[n] = 0;
}

void put(char16_t* to, const std::u16string& from) { copy_pattern(to, from.c_str()); }

std::u16string wide(const char* text) {
  // The cast keeps bytes above 127 from being sign-extended into wrong units.
  std::u16string s;
  while (*text != '\0') s.push_back(static_cast<unsigned char>(*text++));
  return s;
}

std::u16string number(const char* format, int32_t value) {
  char text[16];
  snprintf(text, sizeof text, format, value);
  return wide(text);
}

// The month counts from 1 and the hours from 0 to 23; "Hh" turns hour 0 into 12 and 13 into 1. A
// zero with_time switches the time codes off.
struct Values {
  int32_t year, month, day, with_time, hours, minutes, seconds;
};

// The value of the code at the start of piece and the code's length, or
// false for an unknown code (or a time code without time).
bool code_value(std::u16string_view piece, const Values& v, std::u16string* out, size_t* length) {
  // Matches only the start of the piece, so the tests below must try a longer code before its own
  // prefix: "yyyy" before "yy", "mm" and "mi" before "m", "dd" before "d".
  auto is = [&](std::u16string_view code) {
    if (piece.substr(0, code.size()) != code) return false;
    *length = code.size();
    return true;
  };
  const std::u16string abbrev = wide(ptime_month_abbrev(v.month));
  const std::u16string name = wide(ptime_month_name(v.month));
  if (is(u"yyyy")) {
    *out = number("%d", v.year);
  } else if (is(u"yy")) {
    *out = number("%.2d", v.year % 100);
  } else if (is(u"MMM")) {
    *out = abbrev;
  } else if (is(u"Mmm")) {
    *out = abbrev;
    for (size_t i = 1; i < out->size(); ++i) (*out)[i] = btk_lang_towlower((*out)[i]);
  } else if (is(u"Month")) {
    *out = name;
    btk_lang_wcs_tolower(out->data(), out->data());
    if (!out->empty()) (*out)[0] = btk_lang_towupper((*out)[0]);
  } else if (is(u"MONTH")) {
    *out = name;
  } else if (is(u"mm")) {
    *out = number("%.2d", v.month);
  } else if (v.with_time && is(u"mi")) {
    *out = number("%.2d", v.minutes);
  } else if (is(u"m")) {
    *out = number("%d", v.month);
  } else if (is(u"dd")) {
    *out = number("%.2d", v.day);
  } else if (is(u"d")) {
    *out = number("%d", v.day);
  } else if (is(u" d") || is(u" m")) {
    *out = number("%.2d", piece[1] == u'd' ? v.day : v.month);
    // The codes with a leading space pad with a space instead of a zero: day 5 gives " 5", day 12
    // stays "12".
    if ((*out)[0] == u'0') (*out)[0] = u' ';
  } else if (v.with_time && is(u"hh")) {
    *out = number("%.2d", v.hours);
  } else if (v.with_time && is(u"Hh")) {
    *out = number("%.2d", v.hours == 0 ? 12 : v.hours > 12 ? v.hours - 12 : v.hours);
  } else if (v.with_time && is(u"ss")) {
    *out = number("%.2d", v.seconds);
  } else if (v.with_time && is(u"PM")) {
    *out = v.hours >= 12 ? u"PM" : u"AM";
  } else {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int32_t ptime_set_date_format(int32_t, const char16_t* pattern, const void*) {
  // A null or empty pattern brings the default back, because the getter takes an empty stored
  // pattern as none set.
  copy_pattern(g_date_pattern, pattern);
  return 0;
}

extern "C" int32_t ptime_set_datetime_format(int32_t, const char16_t* pattern, const void*) {
  copy_pattern(g_datetime_pattern, pattern);
  return 0;
}

extern "C" int32_t ptime_get_date_format(char16_t* out) {
  if (out == nullptr) return 0;
  if (g_date_pattern[0] != 0)
    copy_pattern(out, g_date_pattern);
  else
    put(out, u"%dd-%Mmm-%yy");
  return 0;
}

extern "C" int32_t ptime_get_datetime_format(char16_t* out) {
  if (out == nullptr) return 0;
  // Without a stored pattern the default is chosen at each call, so a change of session language
  // shows at the next one.
  if (g_datetime_pattern[0] != 0)
    copy_pattern(out, g_datetime_pattern);
  else if (lang_get_session_language() == 1)
    put(out, u"%yyyy/%mm/%dd %hh:%mi:%ss");
  else
    put(out, u"%dd-%Mmm-%yy %Hh:%mi:%ss %PM");
  return 0;
}

extern "C" const char16_t* ptime_date_format(void) {
  ptime_get_date_format(g_date_shown);
  // The caller gets a shared buffer that the next call fills again.
  return g_date_shown;
}

extern "C" const char16_t* ptime_datetime_format(void) {
  ptime_get_datetime_format(g_datetime_shown);
  return g_datetime_shown;
}

// Each piece is looked up by code_value and its literal tail is added: "%dd-%Mmm-%yy" with 2024,
// 3, 5 splits into "dd-", "Mmm-" and "yy" and gives "05-Mar-24".
extern "C" int32_t ptime_format_date_time(const char16_t* pattern, int32_t year, int32_t month, int32_t day,
                                          int32_t with_time, int32_t hours, int32_t minutes, int32_t seconds,
                                          char16_t* out, int32_t size) {
  if (pattern == nullptr || out == nullptr) return 0;
  if (size < 1) return 1;
  out[0] = 0;
  char16_t copy[PTIME_FORMAT_MAX + 1];
  copy_pattern(copy, pattern);
  const Values v = {year, month, day, with_time, hours, minutes, seconds};
  // Pieces past this limit are ignored, and a piece with an unknown code uses up a place too.
  const int pieces_max = with_time ? 8 : 4;
  const size_t room = static_cast<size_t>(size) - 1;
  size_t used = 0;
  std::u16string_view rest(copy);
  for (int pieces = 0; pieces < pieces_max;) {
    // Skips a whole run of '%', so "%%" does not print a percent sign. Text before the first '%'
    // is treated as a piece as well.
    const size_t start = rest.find_first_not_of(u'%');
    if (start == std::u16string_view::npos) break;
    rest.remove_prefix(start);
    const size_t end = rest.find(u'%');
    const std::u16string_view piece = rest.substr(0, end);
    rest.remove_prefix(piece.size());
    ++pieces;
    std::u16string value;
    size_t code_length = 0;
    // An unknown code drops its whole piece, the literal text included.
    if (!code_value(piece, v, &value, &code_length)) continue;
    value.append(piece.substr(code_length));
    // Cuts the text to what fits; used never exceeds room, so the subtraction cannot wrap and the
    // terminator stays inside out. With size 6, "05-Mar-24" ends as "05-Ma".
    const size_t n = value.size() < room - used ? value.size() : room - used;
    memcpy(out + used, value.data(), n * sizeof(char16_t));
    used += n;
    out[used] = 0;
  }
  return 1;
}

extern "C" int32_t ptime_format_date(const char16_t* pattern, int32_t year, int32_t month, int32_t day, char16_t* out,
                                     int32_t size) {
  // The zero after the day is with_time, which turns the time codes off and allows four pieces.
  return ptime_format_date_time(pattern, year, month, day, 0, 0, 0, 0, out, size);
}
