// The _mbs functions over the multibyte code page (lead bytes of the
// double-byte code pages; single bytes otherwise).
#include <string.h>

#include "emu/crt/crt_mbcs.h"

namespace {

// Length of the character at p: 2 for a lead byte followed by a trail byte,
// else 1 (a lead byte before the terminator stands alone).
size_t char_len(const unsigned char* p) { return _ismbblead(p[0]) && p[1] != 0 ? 2 : 1; }

// True when the character at p (of length n) occurs in set.
bool in_set(const unsigned char* p, size_t n, const unsigned char* set) {
  for (const unsigned char* s = set; *s != 0;) {
    size_t m = char_len(s);
    if (m == n && memcmp(s, p, n) == 0) return true;
    s += m;
  }
  return false;
}

template <bool Upper>
unsigned char* change_case(unsigned char* text) {
  for (unsigned char* p = text; p != nullptr && *p != 0;) {
    size_t n = char_len(p);
    if (n == 1) {
      if (Upper && *p >= 'a' && *p <= 'z') *p = static_cast<unsigned char>(*p - 32);
      if (!Upper && *p >= 'A' && *p <= 'Z') *p = static_cast<unsigned char>(*p + 32);
    }
    p += n;
  }
  return text;
}

}  // namespace

extern "C" size_t _mbclen(const unsigned char* text) { return _ismbblead(text[0]) ? 2 : 1; }

extern "C" unsigned char* _mbslwr(unsigned char* text) { return change_case<false>(text); }
extern "C" unsigned char* _mbsupr(unsigned char* text) { return change_case<true>(text); }

extern "C" size_t _mbsnbcnt(const unsigned char* text, size_t count) {
  const unsigned char* p = text;
  for (; count > 0 && *p != 0; --count) p += char_len(p);
  return static_cast<size_t>(p - text);
}

extern "C" size_t _mbsnccnt(const unsigned char* text, size_t count) {
  size_t chars = 0;
  size_t at = 0;
  while (at < count && text[at] != 0) {
    size_t n = char_len(text + at);
    if (at + n > count) break;  // a character cut by the count is not counted
    at += n;
    ++chars;
  }
  return chars;
}

extern "C" size_t _mbsspn(const unsigned char* text, const unsigned char* set) {
  const unsigned char* p = text;
  while (*p != 0) {
    size_t n = char_len(p);
    if (!in_set(p, n, set)) break;
    p += n;
  }
  return static_cast<size_t>(p - text);
}

extern "C" size_t _mbscspn(const unsigned char* text, const unsigned char* set) {
  const unsigned char* p = text;
  while (*p != 0) {
    size_t n = char_len(p);
    if (in_set(p, n, set)) break;
    p += n;
  }
  return static_cast<size_t>(p - text);
}

extern "C" unsigned char* _mbsstr(const unsigned char* text, const unsigned char* pattern) {
  size_t m = strlen(reinterpret_cast<const char*>(pattern));
  if (m == 0) return const_cast<unsigned char*>(text);
  // Matches count only where a character starts.
  for (const unsigned char* p = text; *p != 0; p += char_len(p))
    if (strncmp(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(pattern), m) == 0)
      return const_cast<unsigned char*>(p);
  return nullptr;
}
