// UTF-16 -> UTF-8, rejecting unpaired surrogates.
#include "emu/win32/core/utf.h"

extern "C" size_t emu_utf16_to_utf8(const char16_t* src, size_t srclen, char* dst, size_t dstcap) {
  if (src == nullptr && srclen != 0) return EMU_UTF_INVALID;
  size_t out = 0;
  bool room = true;  // stays false after the first character that did not fit
  for (size_t i = 0; i < srclen; ++i) {
    uint32_t c = src[i];
    if (emu_is_high_surrogate(c)) {
      if (i + 1 >= srclen || !emu_is_low_surrogate(src[i + 1])) return EMU_UTF_INVALID;
      c = emu_utf16_join(c, src[i + 1]);
      ++i;
    } else if (emu_is_low_surrogate(c)) {
      return EMU_UTF_INVALID;
    }
    const size_t len = emu_utf8_length(c);
    if (room && out + len <= dstcap)
      emu_utf8_encode(c, dst + out);
    else
      room = false;
    out += len;
  }
  return out;
}
