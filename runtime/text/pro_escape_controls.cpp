// Control characters of a name written visibly, for logs and reports.
#include <stddef.h>

#include "runtime/text/pro_strutil.h"

namespace {

template <typename T>
T* escape_controls(const T* text, T* out, size_t size) {
  if (out == nullptr || size == 0) return out;
  static const char kHex[] = "0123456789ABCDEF";
  size_t n = 0;
  for (const T* c = text; c != nullptr && *c != 0; ++c) {
    // Bytes of a multi-byte character (negative as char) stay as they are.
    const unsigned u = static_cast<unsigned>(*c);
    if (u < 0x20 || u == 0x7F) {
      if (n + 4 >= size) break;
      out[n++] = '<';
      out[n++] = static_cast<T>(kHex[u >> 4]);
      out[n++] = static_cast<T>(kHex[u & 15]);
      out[n++] = '>';
    } else {
      if (n + 1 >= size) break;
      out[n++] = *c;
    }
  }
  out[n] = 0;
  return out;
}

}  // namespace

extern "C" char* pro_str_escape_controls(const char* text, char* out, size_t size) {
  return escape_controls(text, out, size);
}

extern "C" char16_t* pro_wcs_escape_controls(const char16_t* text, char16_t* out, size_t size) {
  return escape_controls(text, out, size);
}
