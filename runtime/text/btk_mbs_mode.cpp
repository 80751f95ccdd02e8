// The multibyte string functions that choose at every call between the C
// runtime (in "Legacy" mode) and the UTF-8 versions of this folder.
#include "runtime/text/btk_mbs_mode.h"

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_mbcs.h"
#include "runtime/text/btk_utf8_rtl.h"

namespace {
// Routes each text operation to one of two implementations by asking btk_is_unicode_mode on every
// call, so no choice is cached and a change of mode takes effect at the next call. The C runtime's
// _mbs functions take unsigned char pointers, which the two bytes overloads supply without copying
// the text.
unsigned char* bytes(char* text) { return reinterpret_cast<unsigned char*>(text); }
const unsigned char* bytes(const char* text) { return reinterpret_cast<const unsigned char*>(text); }
}  // namespace

extern "C" char* btk_mbslwr(char* text) {
  if (btk_is_unicode_mode()) return btk_utf8_mbslwr(text);
  // The conversion works in place, so the runtime's own return value is dropped and the caller's
  // pointer handed back.
  _mbslwr(bytes(text));
  return text;
}

extern "C" char* btk_mbsupr(char* text) {
  if (btk_is_unicode_mode()) return btk_utf8_mbsupr(text);
  _mbsupr(bytes(text));
  return text;
}

extern "C" size_t btk_mbsnbcnt(const char* text, size_t count) {
  // In UTF-8, the first 2 characters of "a" followed by a two-byte character take 3 bytes.
  return btk_is_unicode_mode() ? btk_utf8_mbsnbcnt(text, count) : _mbsnbcnt(bytes(text), count);
}

extern "C" size_t btk_mbsnccnt(const char* text, size_t count) {
  // The opposite direction: the first 2 bytes of that same text hold only 1 whole character.
  return btk_is_unicode_mode() ? btk_utf8_mbsnccnt(text, count) : _mbsnccnt(bytes(text), count);
}

extern "C" size_t btk_mbsspn(const char* text, const char* set) {
  return btk_is_unicode_mode() ? btk_utf8_mbsspn(text, set) : _mbsspn(bytes(text), bytes(set));
}

extern "C" size_t btk_mbscspn(const char* text, const char* set) {
  return btk_is_unicode_mode() ? btk_utf8_mbscspn(text, set) : _mbscspn(bytes(text), bytes(set));
}

extern "C" char* btk_mbsstr(const char* text, const char* pattern) {
  if (btk_is_unicode_mode()) return btk_utf8_mbsstr(text, pattern);
  // The match points into text itself, and null comes back when there is none.
  return reinterpret_cast<char*>(_mbsstr(bytes(text), bytes(pattern)));
}
