// Escaping and unescaping of one special element with an escape element,
// into new heap strings, and the replacement of one unit.
#include "runtime/text/pro_strutil.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

using pro_text::heap_elements;
using pro_text::length_of;

namespace {

// a becomes b; b and c are written after a c. At most two elements out per
// element in.
template <typename T>
T* escape(const T* text, T a, T b, T c) {
  if (text == nullptr) return nullptr;
  const size_t length = length_of(text);
  if (length > SIZE_MAX / 2 - 1) return nullptr;
  T* out = heap_elements<T>(2 * length + 1);
  if (out == nullptr) return nullptr;
  T* q = out;
  for (const T* p = text; *p != 0; ++p) {
    if (*p == a) {
      *q++ = b;
    } else if (*p == b || *p == c) {
      *q++ = c;
      *q++ = *p;
    } else {
      *q++ = *p;
    }
  }
  *q = 0;
  return out;
}

// c is dropped and the next element copied as it is; a becomes b. A c at
// the very end has nothing to protect and is dropped.
template <typename T>
T* unescape(const T* text, T a, T b, T c) {
  if (text == nullptr) return nullptr;
  T* out = heap_elements<T>(length_of(text) + 1);
  if (out == nullptr) return nullptr;
  T* q = out;
  for (const T* p = text; *p != 0; ++p) {
    if (*p == c) {
      if (p[1] == 0) break;
      *q++ = *++p;
    } else {
      *q++ = *p == a ? b : *p;
    }
  }
  *q = 0;
  return out;
}

}  // namespace

extern "C" char* pro_str_escape_replace(const char* text, char a, char b, char c) { return escape(text, a, b, c); }

extern "C" char* pro_str_unescape_replace(const char* text, char a, char b, char c) { return unescape(text, a, b, c); }

extern "C" char16_t* pro_wcs_escape_replace(const char16_t* text, char16_t a, char16_t b, char16_t c) {
  return escape(text, a, b, c);
}

extern "C" char16_t* pro_wcs_unescape_replace(const char16_t* text, char16_t a, char16_t b, char16_t c) {
  return unescape(text, a, b, c);
}

extern "C" char16_t* pro_wcs_replace_unit_new(const char16_t* text, char16_t a, char16_t b) {
  if (text == nullptr) return nullptr;
  char16_t* copy = pro_text::heap_copy(text, length_of(text));
  if (copy == nullptr) return nullptr;
  for (char16_t* p = copy; *p != 0; ++p)
    if (*p == a) *p = b;
  return copy;
}
