// Allocating, NUL-terminated forms of the UTF converters.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "emu/win32/core/utf.h"

extern "C" size_t emu_u16len(const char16_t* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

namespace {

// Measures, allocates and converts n elements of s with one of the
// converters; null with errno for a null source, ill-formed text or no
// memory.
template <typename Out, typename In>
Out* dup_with(size_t (*convert)(const In*, size_t, Out*, size_t), const In* s, size_t n) {
  size_t len = convert(s, n, nullptr, 0);
  if (len == EMU_UTF_INVALID) {
    errno = EILSEQ;
    return nullptr;
  }
  Out* out = static_cast<Out*>(malloc((len + 1) * sizeof(Out)));
  if (out == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  convert(s, n, out, len);
  out[len] = 0;
  return out;
}

}  // namespace

extern "C" char* emu_utf16_to_utf8_dup(const char16_t* s) {
  if (s == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  return dup_with(emu_utf16_to_utf8, s, emu_u16len(s));
}

extern "C" char16_t* emu_utf8_to_utf16_dup(const char* s) {
  if (s == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  return dup_with(emu_utf8_to_utf16, s, strlen(s));
}
