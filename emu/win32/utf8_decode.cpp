// The emulation's one UTF-8 decoder: strict, and able to tell a sequence cut
// short from an ill-formed one, so that readers fed a byte at a time (the C
// runtime's streams and restartable conversions) share it.
#include "emu/win32/utf.h"

namespace {

// Reads the sequence by its lead byte: C2-DF two bytes, E0-EF three, F0-F4
// four. The bounds of the second byte refuse overlong forms (after E0 and
// F0), encoded surrogates (after ED) and code points above U+10FFFF (after
// F4); later bytes are continuation bytes. A sequence cut short gives
// `Short`.
template <size_t Short>
inline size_t decode(const char* s, size_t n, uint32_t* cp) {
  if (n == 0) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  const uint32_t lead = p[0];
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  }
  if (lead < 0xC2 || lead > 0xF4) return 0;  // continuation byte, C0/C1 overlong lead, or F5..FF
  const size_t len = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  const uint32_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const uint32_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (n < 2) return Short;
  if (p[1] < low || p[1] > high) return 0;
  uint32_t v = ((lead & (0x7Fu >> len)) << 6) | (p[1] & 0x3Fu);
  for (size_t i = 2; i < len; ++i) {
    if (i == n) return Short;
    if ((p[i] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (p[i] & 0x3Fu);
  }
  *cp = v;
  return len;
}

}  // namespace

extern "C" size_t emu_utf8_decode_part(const char* s, size_t n, uint32_t* cp) {
  return decode<EMU_UTF8_SHORT>(s, n, cp);
}

extern "C" size_t emu_utf8_decode(const char* s, size_t n, uint32_t* cp) { return decode<0>(s, n, cp); }
