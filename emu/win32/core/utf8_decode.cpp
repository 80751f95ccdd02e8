// The emulation's one UTF-8 decoder: strict, and able to tell a sequence cut
// short from an ill-formed one, so that readers fed a byte at a time (the C
// runtime's streams and restartable conversions) share it.
#include <string.h>

#include "emu/win32/core/utf.h"

namespace {

// Decodes a whole sequence: C2-DF leads two bytes, E0-EF three, F0-F4 four,
// the others continuation bytes; a value that is overlong, a surrogate or
// above U+10FFFF is refused. Its length, or 0 (with *need, when asked for,
// the length the lead announces, 0 for a bad lead). Branches on the lead and
// one range test of the value keep text of one script fast.
template <bool AskNeed>
inline size_t decode_whole(const unsigned char* p, size_t n, uint32_t* cp, size_t* need) {
  if (AskNeed) *need = 0;
  if (n == 0) return 0;
  const unsigned char b0 = p[0];
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  size_t len;
  uint32_t v, min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, v = b0 & 0x1Fu, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, v = b0 & 0x0Fu, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, v = b0 & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  if (AskNeed) *need = len;
  if (n < len) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (p[i] & 0x3Fu);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

}  // namespace

extern "C" size_t emu_utf8_decode(const char* s, size_t n, uint32_t* cp) {
  return decode_whole<false>(reinterpret_cast<const unsigned char*>(s), n, cp, nullptr);
}

extern "C" size_t emu_utf8_decode_part(const char* s, size_t n, uint32_t* cp) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  size_t need;
  const size_t len = decode_whole<true>(p, n, cp, &need);
  if (len != 0 || n == 0 || n >= need) return len;
  // Cut short: a proper start when a whole sequence begins with these bytes.
  // Continuation bytes 80 everywhere, or BF everywhere, complete every start
  // that some sequence completes (BF after E0 and F0, 80 after ED and F4).
  static const unsigned char kPads[] = {0x80, 0xBF};
  for (const unsigned char pad : kPads) {
    unsigned char whole[4];
    memcpy(whole, p, n);
    memset(whole + n, pad, need - n);
    uint32_t ignored;
    if (decode_whole<false>(whole, need, &ignored, nullptr) == need) return EMU_UTF8_SHORT;
  }
  return 0;
}
