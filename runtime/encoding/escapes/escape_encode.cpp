// Writing the character escape of UTF-16 units.
#include "runtime/encoding/escapes/inband_escape.h"

namespace {

// Writes the prefix, three characters per unit and the suffix without a bounds check or a
// terminator, so the caller must provide 3 * count + 6 elements. A count of 0 still writes six.
template <typename Char>
int32_t encode(Char* out, const char16_t* units, int32_t count) {
  Char* o = out;
  *o++ = static_cast<Char>('=');
  for (int32_t i = 0; i < 3; ++i) *o++ = static_cast<Char>('%');
  for (int32_t i = 0; i < count; ++i) {
    // The first character carries six bits, the others five each: 0x0041 splits into 0, 2 and 1,
    // written as "-10".
    const uint32_t u = units[i];
    *o++ = static_cast<Char>(btk_escape_alphabet[u >> 10]);
    *o++ = static_cast<Char>(btk_escape_alphabet[(u >> 5) & 31]);
    *o++ = static_cast<Char>(btk_escape_alphabet[u & 31]);
  }
  *o++ = static_cast<Char>('%');
  *o++ = static_cast<Char>('=');
  return static_cast<int32_t>(o - out);
}

}  // namespace

extern "C" int32_t btk_esc_encode_bytes(char* out, const char16_t* units, int32_t count) {
  return encode(out, units, count);
}

extern "C" int32_t btk_esc_encode_units(char16_t* out, const char16_t* units, int32_t count) {
  return encode(out, units, count);
}
