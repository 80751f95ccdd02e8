// UTF-8 -> UTF-16, rejecting ill-formed sequences.
#include <string.h>

#include "emu/win32/core/utf.h"

extern "C" size_t emu_utf8_to_utf16(const char* src, size_t srclen, char16_t* dst, size_t dstcap) {
  if (src == nullptr && srclen != 0) return EMU_UTF_INVALID;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(src);
  size_t out = 0;
  bool room = true;  // stays false after the first character that did not fit
  size_t i = 0;
  while (i < srclen) {
    const unsigned char b = in[i];
    if (b < 0x80) {
      // ASCII eight bytes at a time, or those before the first other byte,
      // while they fit.
      if (room && srclen - i >= 8 && dstcap - out >= 8) {
        uint64_t w;
        memcpy(&w, in + i, 8);
        const uint64_t high = w & 0x8080808080808080ull;
        const size_t kept = high == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(high) >> 3);
        if (kept == 8) {
          for (size_t k = 0; k < 8; ++k) dst[out + k] = in[i + k];
        } else {
          for (size_t k = 0; k < kept; ++k) dst[out + k] = in[i + k];
        }
        out += kept;
        i += kept;
        continue;
      }
      if (room && out < dstcap)
        dst[out] = b;
      else
        room = false;
      ++out;
      ++i;
      continue;
    }
    // A two-byte sequence: lead C2-DF, one continuation byte.
    if (b >= 0xC2 && b <= 0xDF && srclen - i >= 2 && (in[i + 1] & 0xC0) == 0x80) {
      if (room && out < dstcap)
        dst[out] = static_cast<char16_t>(((b & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu));
      else
        room = false;
      ++out;
      i += 2;
      continue;
    }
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
