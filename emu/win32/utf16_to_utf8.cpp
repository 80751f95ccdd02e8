// UTF-16 -> UTF-8, rejecting unpaired surrogates.
#include "emu/win32/utf.h"

// Decodes one character at a time, encodes it into buf and copies it only if it fits whole.
// Counting goes on after the output is full, so the result is the full length.
extern "C" size_t emu_utf16_to_utf8(const char16_t* src, size_t srclen, char* dst, size_t dstcap) {
  // A null source with length 0 is an empty text and gives 0.
  if (src == nullptr && srclen != 0) return EMU_UTF_INVALID;
  size_t out = 0;
  bool room = true;  // stays false after the first character that did not fit
  for (size_t i = 0; i < srclen; ++i) {
    uint32_t c = src[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      // The bounds test comes first, so a high surrogate at the end never causes a read past src.
      if (i + 1 >= srclen || src[i + 1] < 0xDC00 || src[i + 1] > 0xDFFF) return EMU_UTF_INVALID;
      // Each half brings 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(src[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return EMU_UTF_INVALID;
    }
    unsigned char buf[4];
    size_t len;
    if (c < 0x80) {
      buf[0] = static_cast<unsigned char>(c);
      len = 1;
    } else if (c < 0x800) {
      // U+00E9, for example, becomes C3 A9.
      buf[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
      buf[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      len = 2;
    } else if (c < 0x10000) {
      buf[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
      buf[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      buf[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      len = 3;
    } else {
      buf[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
      buf[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      buf[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      buf[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
      len = 4;
    }
    // With dstcap 0 this is never true, so a null dst is not touched.
    if (room && out + len <= dstcap) {
      for (size_t k = 0; k < len; ++k) dst[out + k] = static_cast<char>(buf[k]);
    } else {
      room = false;
    }
    out += len;
  }
  return out;
}
