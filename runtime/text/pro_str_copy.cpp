// Bounded copies, cursors that advance, and short numbers read from text.
#include <string.h>

#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::length_of;

namespace {

// Returns 0 when copied and 1 when refused. A text that does not fit is not cut but gives an empty
// destination: with size 4, "abc" is copied and "abcd" is refused.
template <typename T>
int32_t copy_bounded(const T* text, int32_t size, T* destination) {
  if (destination == nullptr || size < 1) return 1;
  if (text == nullptr) {
    destination[0] = 0;
    return 1;
  }
  // Looks at no more than size elements of the text.
  size_t n = 0;
  while (n < (size_t)size && text[n] != 0) ++n;
  if (n == (size_t)size) {
    destination[0] = 0;
    return 1;
  }
  memmove(destination, text, (n + 1) * sizeof(T));
  return 0;
}

// Returns the position written to and moves the cursor past the text, so calls can be chained:
// "ab" then "cd" advances it by 4. There is no bound, so the caller must have reserved the room.
template <typename T>
T* put(T** cursor, const T* text) {
  if (cursor == nullptr) return nullptr;
  T* old = *cursor;
  if (old == nullptr || text == nullptr) return old;
  const size_t n = length_of(text);
  // The terminator is not copied; whoever finishes the chain has to write it.
  memcpy(old, text, n * sizeof(T));
  *cursor = old + n;
  return old;
}

}  // namespace

// The whole text must be a plain decimal number: "-5" gives -5, while "+5", "05" and "5 " give 0.
// A result of 0 therefore does not tell a zero from a rejected text.
extern "C" int16_t pro_parse_short(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  if (*p < '0' || *p > '9') return 0;
  if (*p == '0' && p[1] != '\0') return 0;  // a leading zero
  int32_t value = 0;
  for (; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return 0;
    value = value * 10 + (*p - '0');
    // The limit is 32768, one above INT16_MAX, so that "-32768" gets through; a positive 32768 is
    // turned away by the range test at the end.
    if (value > 32768) return 0;  // stops long before an int32 could overflow
  }
  if (negative) value = -value;
  return value < INT16_MIN || value > INT16_MAX ? 0 : (int16_t)value;
}

extern "C" int32_t pro_strcpy_bounded(const char* text, int32_t size, char* destination) {
  return copy_bounded(text, size, destination);
}

extern "C" int32_t pro_wcscpy_bounded(const char16_t* text, int32_t size, char16_t* destination) {
  return copy_bounded(text, size, destination);
}

// Here n is the size of the destination, and a longer text is cut: "abcdef" with n 4 gives "abc".
// A shorter one has the rest of the n bytes filled with zeros by strncpy.
extern "C" char* pro_strncpy_term(char* destination, const char* source, int32_t n) {
  if (destination == nullptr || source == nullptr || n <= 0) return destination;
  strncpy(destination, source, (size_t)n);
  destination[n - 1] = '\0';
  return destination;
}

extern "C" char16_t* pro_wcsncpy_term(char16_t* destination, const char16_t* source, int32_t n) {
  if (destination == nullptr || source == nullptr || n <= 0) return destination;
  pro_wcsncpy(destination, source, (size_t)n);
  destination[n - 1] = 0;
  return destination;
}

// Unlike in strncat, n is the size of the whole destination, not the amount to add: "ab" plus
// "xyz" with n 5 gives "abxy".
extern "C" char16_t* pro_wcsncat_bounded(char16_t* destination, const char16_t* source, int32_t n) {
  if (destination == nullptr || source == nullptr || n <= 0) return destination;
  size_t length = 0;
  while (length < (size_t)n && destination[length] != 0) ++length;
  // A destination with no terminator among its first n units is left untouched.
  if (length < (size_t)n) pro_wcsncpy_term(destination + length, source, n - (int32_t)length);
  return destination;
}

extern "C" char* pro_str_put(char** cursor, const char* text) { return put(cursor, text); }

extern "C" char16_t* pro_wcs_put(char16_t** cursor, const char16_t* text) { return put(cursor, text); }
