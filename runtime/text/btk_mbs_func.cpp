// The multibyte string function set: every operation goes through the port
// table's functions, so it follows the running mode.
#include <new>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/text/btk_mbs_mode.h"
#include "runtime/text/btk_string.h"

// Puts the btk_ text functions behind one shared object: Get creates it on demand, mbsMode holds
// it and Release ends it. Most operations only forward their arguments; the rest settle edge cases
// such as a zero character length or two empty texts.
btkMBSFunc* btkMBStrFunc::mbsMode = nullptr;

btkMBSFunc* btkMBStrFunc::Get() {
  // A failed allocation leaves mbsMode null instead of throwing, so the next Get tries again.
  if (mbsMode == nullptr) mbsMode = new (std::nothrow) btkMBSFunc();
  return mbsMode;
}

void btkMBStrFunc::Release() {
  delete mbsMode;
  // Back to null, so a later Get builds a new set and a second Release deletes nothing.
  mbsMode = nullptr;
}

int32_t btkMBSFunc::CharLen(const char* text) {
  size_t n = btk_mbclen(reinterpret_cast<const unsigned char*>(text));
  // A length of 0 is raised to 1, so a caller stepping by the result still advances.
  return n < 1 ? 1 : static_cast<int32_t>(n);
}

int32_t btkMBSFunc::CharCompare(const char* a, const char* b) {
  int32_t la = CharLen(a), lb = CharLen(b);
  int32_t n = la < lb ? la : lb;
  // Lengths 1 and 3 give n = 1; the unsigned casts make 0x41 sort below 0xC3 even where char is
  // signed.
  if (n == 1) return static_cast<unsigned char>(a[0]) - static_cast<unsigned char>(b[0]);
  return memcmp(a, b, static_cast<size_t>(n));
}

size_t btkMBSFunc::CharCount(const char* text) { return btk_mbstowcs(nullptr, text, 0x1000000); }

int32_t btkMBSFunc::Collate(const char* a, const char* b) { return btk_strcoll(a, b); }

size_t btkMBSFunc::ByteCountOfChars(const char* text, size_t chars) { return btk_mbsnbcnt(text, chars); }

size_t btkMBSFunc::CharCountOfBytes(const char* text, size_t bytes) { return btk_mbsnccnt(text, bytes); }

char* btkMBSFunc::Upper(char* text) { return btk_mbsupr(text); }

char* btkMBSFunc::Lower(char* text) { return btk_mbslwr(text); }

char* btkMBSFunc::Find(const char* text, const char* pattern) {
  if (text[0] == '\0' && pattern[0] == '\0') return const_cast<char*>(text);
  return btk_mbsstr(text, pattern);
}

size_t btkMBSFunc::Span(const char* text, const char* set) { return btk_mbsspn(text, set); }

size_t btkMBSFunc::CSpan(const char* text, const char* set) { return btk_mbscspn(text, set); }
