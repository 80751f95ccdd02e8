// Hexadecimal key and IV text into 32-bit words, the text read as a byte string.
#include "runtime/fileutil/cipher.h"

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

extern "C" int32_t twofish_parse_hex_key(int32_t bits, const char* text, uint32_t* words, char* copy) {
  // The widest text a key object holds; more would write past its words.
  if (bits < 0 || bits > 256) return TWOFISH_BAD_KEY_BITS;
  for (int32_t i = 0; i < (bits + 31) / 32; i++) words[i] = 0;
  // No text reads as an empty one: it ends at its first character.
  if (!text) text = "";
  // Stops at the first non-digit, so a short text is never read past its NUL.
  for (int32_t i = 0; 4 * i < bits; i++) {
    const char c = text[i];
    if (copy) copy[i] = c;
    const int digit = hex_digit(c);
    if (digit < 0) return TWOFISH_BAD_KEY_TEXT;
    // Two digits make one byte, the first in the high nibble.
    words[i / 8] |= (uint32_t)digit << (4 * ((i ^ 1) & 7));
  }
  return 0;
}
