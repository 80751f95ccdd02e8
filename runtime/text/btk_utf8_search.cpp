// UTF-8 searches, and the "Unicode" branches of the mode-dependent multibyte
// functions.
#include <errno.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_errno.h"
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {

// The code point and length of the character at p (ASCII as itself), or a
// negative length with errno set for an illegal sequence.
int32_t decode(const char* p, uint32_t* code_point) {
  const unsigned char b = static_cast<unsigned char>(*p);
  if (b < 0x80) {
    *code_point = b;
    return 1;
  }
  int32_t n = btk_utf8_seq_to_ucs4_nul(code_point, p, 4);
  // The decoder's negative result is the errno number with its sign changed, and callers test only
  // for the sign.
  if (n < 0) errno = -n;
  return n;
}

// True when the set is one character: its code point is stored.
bool single_character(const char* set, uint32_t* code_point) {
  // The set must not be empty: decode gives length 1 for the zero byte, and set[1] would then lie
  // beyond the terminator. Both callers return early for an empty set.
  int32_t n = decode(set, code_point);
  return n > 0 && set[n] == '\0';
}

// Works in place and never changes the length. Only one-byte characters are touched; longer ones
// are stepped over whole, so accented letters keep their case.
template <bool Upper>
char* change_case(char* text) {
  for (char* p = text; p != nullptr && *p != '\0';) {
    size_t n = btk_mbclen(reinterpret_cast<const unsigned char*>(p));
    // A step of zero would loop forever on the same byte.
    if (n < 1) n = 1;
    if (n == 1) {
      if (Upper && *p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
      if (!Upper && *p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
    }
    p += n;
  }
  return text;
}

}  // namespace

extern "C" char* btk_utf8_strchr(const char* text, uint32_t code_point) {
  // Handled before the empty-text test, because strchr with 0 must find the terminator even in an
  // empty text.
  if (code_point < 0x80) return const_cast<char*>(strchr(text, static_cast<int>(code_point)));
  if (*text == '\0') return nullptr;
  if (!btk_utf8::is_scalar(code_point)) {
    errno = CRT_EILSEQ;
    return nullptr;
  }
  char form[5];
  *btk_utf8::put(form, code_point) = '\0';
  // A plain byte search is enough: in valid UTF-8 the form of one character cannot begin inside
  // another.
  return const_cast<char*>(strstr(text, form));
}

extern "C" char* btk_utf8_strstr(const char* text, const char* pattern) {
  return const_cast<char*>(strstr(text, pattern));
}

extern "C" char* btk_utf8_mbslwr(char* text) { return change_case<false>(text); }
extern "C" char* btk_utf8_mbsupr(char* text) { return change_case<true>(text); }

extern "C" size_t btk_utf8_mbsnbcnt(const char* text, size_t count) {
  const char* p = text;
  // Counts characters down while p moves by bytes: two characters of "aé" give 1 + 2 = 3 bytes.
  for (; count > 0 && *p != '\0'; --count) p += btk_utf8_mbclen(reinterpret_cast<const unsigned char*>(p));
  return static_cast<size_t>(p - text);
}

extern "C" size_t btk_utf8_mbsnccnt(const char* text, size_t count) {
  size_t chars = 0;
  size_t at = 0;
  while (at < count && text[at] != '\0') {
    size_t n = btk_utf8_mbclen(reinterpret_cast<const unsigned char*>(text + at));
    // For "aé" and a count of 2, the second character would end at byte 3, so the result is 1.
    if (at + n > count) break;  // a character that ends beyond the count
    at += n;
    ++chars;
  }
  return chars;
}

extern "C" size_t btk_utf8_mbsspn(const char* text, const char* set) {
  if (set == nullptr || *set == '\0') return 0;
  uint32_t only;
  // With a one-character set the text is compared as bytes and never decoded, so illegal sequences
  // in it raise no error on this path.
  if (single_character(set, &only)) {
    size_t n = strlen(set);
    const char* p = text;
    while (strncmp(p, set, n) == 0) p += n;
    return static_cast<size_t>(p - text);
  }
  const char* p = text;
  while (*p != '\0') {
    uint32_t code_point;
    int32_t n = decode(p, &code_point);
    // An illegal sequence before the span has ended makes the whole text count as the span, with
    // errno set by decode.
    if (n < 0) return strlen(text);
    if (btk_utf8_strchr(set, code_point) == nullptr) break;
    p += n;
  }
  return static_cast<size_t>(p - text);
}

extern "C" size_t btk_utf8_mbscspn(const char* text, const char* set) {
  if (set == nullptr || *set == '\0') return strlen(text);
  uint32_t only;
  if (single_character(set, &only)) {
    const char* found = btk_utf8_strchr(text, only);
    return found != nullptr ? static_cast<size_t>(found - text) : strlen(text);
  }
  const char* p = text;
  while (*p != '\0') {
    uint32_t code_point;
    int32_t n = decode(p, &code_point);
    if (n < 0) return strlen(text);
    // The mirror image of btk_utf8_mbsspn: here the first character found in the set ends the
    // span.
    if (btk_utf8_strchr(set, code_point) != nullptr) break;
    p += n;
  }
  return static_cast<size_t>(p - text);
}

extern "C" char* btk_utf8_mbsstr(const char* text, const char* pattern) {
  if (pattern == nullptr || *pattern == '\0') return const_cast<char*>(text);
  // A one-byte pattern can only be ASCII or a stray byte. A multibyte character has at least two
  // bytes and goes to the byte search below.
  if (pattern[1] == '\0') {
    const unsigned char b = static_cast<unsigned char>(pattern[0]);
    if (b >= 0x80) {
      errno = CRT_EILSEQ;  // a lone byte of a sequence is no character
      return nullptr;
    }
    return btk_utf8_strchr(text, b);
  }
  return const_cast<char*>(strstr(text, pattern));
}
