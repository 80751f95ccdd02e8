// Cutting UTF-8 text to a room without leaving half a character.
#include "runtime/encoding/utf/utf_primitives.h"
#include "runtime/encoding/utf/utf_rules.h"

extern "C" size_t btk_utf8_fit(const char* text, size_t length, size_t room) {
  if (length <= room) return length;
  size_t n = room;
  // Back to the start of the character that would be cut.
  while (n > 0 && btk_utf8::is_continuation(static_cast<unsigned char>(text[n]))) --n;
  return n;
}
