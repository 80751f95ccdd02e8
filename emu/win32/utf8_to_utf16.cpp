// UTF-8 -> UTF-16, rejecting ill-formed sequences.
#include "emu/win32/utf.h"

extern "C" size_t emu_utf8_to_utf16(const char* src, size_t srclen, char16_t* dst, size_t dstcap) {
  if (src == nullptr && srclen != 0) return EMU_UTF_INVALID;
  size_t out = 0;
  bool room = true;  // stays false after the first character that did not fit
  size_t i = 0;
  while (i < srclen) {
    uint32_t c;
    size_t len = emu_utf8_decode(src + i, srclen - i, &c);
    if (len == 0) return EMU_UTF_INVALID;
    i += len;
    size_t units = c >= 0x10000 ? 2 : 1;
    if (room && out + units <= dstcap) {
      if (units == 1)
        dst[out] = static_cast<char16_t>(c);
      else
        emu_utf16_put(dst + out, c);
    } else {
      room = false;
    }
    out += units;
  }
  return out;
}
