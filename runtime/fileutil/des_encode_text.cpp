// The DES text encoder: 8-byte blocks of text, the last one padded with
// blanks, transformed under the built-in key and written as hex digits.
#include <string.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "runtime/fileutil/cipher.h"
#include "runtime/fileutil/des_internal.h"

namespace {

constexpr char kKey[] = "vandrosk";

}  // namespace

extern "C" char* des_encode_text(const char* text, char* output) {
  if (!text || !output) return nullptr;
  char* at = output;
  const char* source = text;
  for (bool last = false; !last; source += 8) {
    // Copies stop at the text's NUL, so the text is never read past it.
    uint8_t block[9] = {0};
    int length = 0;
    while (length < 8 && source[length]) {
      block[length] = (uint8_t)source[length];
      length++;
    }
    if (length == 0) break;
    if (length < 8) {
      memset(block + length, ' ', (size_t)(8 - length));
      last = true;
    }
    des::text_block(block, reinterpret_cast<const uint8_t*>(kKey), block);
    // Each call writes two digits and a NUL that the next overwrites; the
    // last NUL falls where the terminator goes, inside the buffer.
    for (int i = 0; i < 8; i++) at += btk_sprintf(at, "%2.2x", (unsigned)block[i]);
  }
  *at = '\0';
  return at;
}
