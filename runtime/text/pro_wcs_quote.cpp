// Quoting of wide text with '"' and '\'': stripping quotes, reading a
// quoted token, quoting a text so that it reads back as one token, and the
// letter mapping inside escape runs.
#include <string.h>

#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

bool in_set(char16_t c, const char16_t* set) { return set != nullptr && c != 0 && pro_wcschr(set, c) != nullptr; }

bool holds_quote(const char16_t* set) { return in_set(u'"', set) || in_set(u'\'', set); }

}  // namespace

extern "C" int32_t pro_is_quote(char16_t unit) { return unit == u'"' || unit == u'\'' ? 1 : 0; }

extern "C" char16_t* pro_wcs_strip_quotes(const char16_t* text, char16_t* destination) {
  if (text == nullptr || text[0] == 0 || destination == nullptr) return nullptr;
  size_t start = pro_is_quote(text[0]) ? 1 : 0;
  size_t end = pro_wcslen(text);
  size_t before_blanks = end;
  while (before_blanks > start && (text[before_blanks - 1] == u' ' || text[before_blanks - 1] == u'\t'))
    --before_blanks;
  if (before_blanks > start && pro_is_quote(text[before_blanks - 1])) end = before_blanks - 1;
  // memmove: the destination may be the text.
  memmove(destination, text + start, (end - start) * sizeof(char16_t));
  destination[end - start] = 0;
  return destination;
}

extern "C" int32_t pro_wcs_quoted_token(const char16_t** cursor, const char16_t* delimiters, int32_t size,
                                        char16_t* destination) {
  if (cursor == nullptr || *cursor == nullptr || destination == nullptr || size <= 0 || holds_quote(delimiters))
    return PRO_QUOTE_BAD_ARGUMENT;
  const char16_t* p = *cursor;
  while (in_set(*p, delimiters)) ++p;
  bool in_double = false, in_single = false;
  int32_t out = 0;
  for (; *p != 0; ++p) {
    const char16_t c = *p;
    if (c == u'"' && !in_single) {
      in_double = !in_double;
      continue;
    }
    if (c == u'\'' && !in_double) {
      in_single = !in_single;
      continue;
    }
    if (!in_double && !in_single && in_set(c, delimiters)) break;
    if (out == size) {
      destination[size - 1] = 0;
      return PRO_QUOTE_TOO_SMALL;
    }
    destination[out++] = c;
  }
  if (out == size) {
    destination[size - 1] = 0;
    return PRO_QUOTE_TOO_SMALL;
  }
  destination[out] = 0;
  *cursor = *p == 0 ? nullptr : p;
  return in_double || in_single ? PRO_QUOTE_OPEN : PRO_QUOTE_DONE;
}

extern "C" int32_t pro_wcs_quote(const char16_t* text, const char16_t* specials, int32_t size, char16_t* destination) {
  if (text == nullptr || text[0] == 0 || destination == nullptr || size <= 0 || holds_quote(specials))
    return PRO_QUOTE_BAD_ARGUMENT;
  const size_t length = pro_wcslen(text);
  if (length >= (size_t)size) return PRO_QUOTE_BAD_ARGUMENT;
  const char16_t* first_double = pro_wcschr(text, u'"');
  const char16_t* first_single = pro_wcschr(text, u'\'');
  bool special = false;
  for (const char16_t* p = text; *p != 0 && !special; ++p) special = in_set(*p, specials);
  if (first_double == nullptr && first_single == nullptr && !special) {
    pro_wcscpy(destination, text);
    return PRO_QUOTE_DONE;
  }
  destination[0] = 0;
  if (length + 2 >= (size_t)size) return PRO_QUOTE_TOO_SMALL;
  char16_t quote;
  if (first_double != nullptr && first_single != nullptr)
    quote = first_double < first_single ? u'\'' : u'"';
  else
    quote = first_double != nullptr ? u'\'' : u'"';
  // Each unit is written only when it and the closing quote still leave
  // room for the terminator. A unit equal to the open quote closes it and
  // goes into a segment opened with the other quote, so that reading the
  // token back gives every unit of the text.
  const size_t room = (size_t)size - 1;
  size_t out = 0;
  auto put = [&](char16_t c) {
    if (out + 1 >= room) return false;  // keep one place for the closing quote
    destination[out++] = c;
    return true;
  };
  bool fits = put(quote);
  for (const char16_t* p = text; *p != 0 && fits; ++p) {
    if (*p == quote) {
      const char16_t other = quote == u'"' ? u'\'' : u'"';
      fits = put(quote) && put(other);
      quote = other;
    }
    fits = fits && put(*p);
  }
  if (!fits) {
    destination[0] = 0;
    return PRO_QUOTE_TOO_SMALL;
  }
  destination[out++] = quote;
  destination[out] = 0;
  return PRO_QUOTE_DONE;
}

extern "C" char16_t* pro_wcs_escape_map(char16_t* text) {
  if (text == nullptr) return nullptr;
  bool inside = false;
  for (char16_t* p = text; *p != 0; ++p) {
    if (*p == 0x01) inside = true;
    if (*p == 0x02) inside = false;
    if (!inside) continue;
    switch (*p) {
      case u't': *p = u'"'; break;
      case u'u': *p = u'!'; break;
      case u' ': *p = u'~'; break;
      case u'b': *p = u'l'; break;
      default: break;
    }
  }
  return text;
}
