// Case-free comparison, case conversion and collation of the "C" locale.
#include "emu/crt/crt_string.h"

namespace {

// Comparisons of narrow and 16-bit strings share one template loop; callers differ in the key
// function, which turns a unit into an unsigned number, and in the count limit. The collating
// forms reduce the loop's difference to -1, 0 or 1, while the case-free ones return it as it is.
// Case conversion edits the caller's text in place.
template <typename Unit>
unsigned lower(Unit c) {
  unsigned u = static_cast<unsigned>(c);
  return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}

template <typename Unit, typename Key>
int compare(const Unit* a, const Unit* b, size_t count, Key key) {
  for (size_t i = 0; i < count; ++i) {
    unsigned x = key(a[i]);
    unsigned y = key(b[i]);
    // Equal units that are both 0 mean the strings ended together, so the loop stops before
    // reading past the terminators; this lets SIZE_MAX stand for no limit.
    if (x != y || x == 0) return static_cast<int>(x) - static_cast<int>(y);
  }
  return 0;
}

unsigned byte(char c) { return static_cast<unsigned char>(c); }
// Without the cast, a negative char such as 0xE9 would widen to 0xFFFFFFE9 instead of 233.
unsigned lower_byte(char c) { return lower(static_cast<unsigned char>(c)); }
unsigned unit(char16_t c) { return c; }
unsigned lower_unit(char16_t c) { return lower(c); }

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

extern "C" int _stricmp(const char* a, const char* b) { return compare(a, b, SIZE_MAX, lower_byte); }
extern "C" int _strnicmp(const char* a, const char* b, size_t count) { return compare(a, b, count, lower_byte); }

extern "C" char* _strlwr(char* text) {
  for (char* p = text; p != nullptr && *p != '\0'; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + ('a' - 'A'));
  return text;
}

extern "C" char* _strupr(char* text) {
  for (char* p = text; p != nullptr && *p != '\0'; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - ('a' - 'A'));
  return text;
}

extern "C" int crt_strcoll(const char* a, const char* b) { return sign(compare(a, b, SIZE_MAX, byte)); }
extern "C" int _strncoll(const char* a, const char* b, size_t count) { return sign(compare(a, b, count, byte)); }
extern "C" int _stricoll(const char* a, const char* b) { return sign(_stricmp(a, b)); }
extern "C" int _strnicoll(const char* a, const char* b, size_t count) { return sign(_strnicmp(a, b, count)); }

extern "C" int _wcsicmp(const char16_t* a, const char16_t* b) { return compare(a, b, SIZE_MAX, lower_unit); }
extern "C" int _wcsnicmp(const char16_t* a, const char16_t* b, size_t count) {
  return compare(a, b, count, lower_unit);
}
extern "C" int crt_wcscoll(const char16_t* a, const char16_t* b) { return sign(compare(a, b, SIZE_MAX, unit)); }

extern "C" size_t crt_wcsxfrm(char16_t* target, const char16_t* text, size_t count) {
  size_t len = 0;
  while (text[len] != 0) ++len;
  // The bound i <= len includes the terminator, which fits only when count exceeds len: "abc" with
  // count 3 is copied unterminated.
  if (target != nullptr)
    for (size_t i = 0; i < count && i <= len; ++i) target[i] = text[i];
  return len;
}
