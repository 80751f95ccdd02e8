// Allocating, NUL-terminated forms of the UTF converters.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "emu/win32/utf.h"

// Counts 16-bit units, so a surrogate pair counts as two. s must not be null.
extern "C" size_t emu_u16len(const char16_t* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// The first conversion measures and validates, so ill-formed text is refused before anything is
// allocated and the second cannot fail.
extern "C" char* emu_utf16_to_utf8_dup(const char16_t* s) {
  if (s == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  size_t n = emu_u16len(s);
  size_t len = emu_utf16_to_utf8(s, n, nullptr, 0);
  if (len == EMU_UTF_INVALID) {
    errno = EILSEQ;
    return nullptr;
  }
  // One byte more for the terminator, which the converter neither counts nor writes.
  char* out = static_cast<char*>(malloc(len + 1));
  if (out == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  emu_utf16_to_utf8(s, n, out, len);
  out[len] = '\0';
  return out;
}

extern "C" char16_t* emu_utf8_to_utf16_dup(const char* s) {
  if (s == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  size_t n = strlen(s);
  size_t len = emu_utf8_to_utf16(s, n, nullptr, 0);
  if (len == EMU_UTF_INVALID) {
    errno = EILSEQ;
    return nullptr;
  }
  // len is in 16-bit units: 3 units need (3 + 1) * 2 = 8 bytes.
  char16_t* out = static_cast<char16_t*>(malloc((len + 1) * sizeof(char16_t)));
  if (out == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  emu_utf8_to_utf16(s, n, out, len);
  out[len] = 0;
  return out;
}
