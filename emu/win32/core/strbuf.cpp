// Growing byte string for building names.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/core/names.h"

// Appends in place, doubling the capacity from 64 until bytes and terminator fit: 60 held plus 10
// need 71, giving 128.
extern "C" int emu_strbuf_append(emu_strbuf* b, const char* s, size_t n) {
  if (n > SIZE_MAX / 2 - b->len) return -1;
  if (b->len + n + 1 > b->cap) {
    size_t cap = b->cap ? b->cap : 64;
    while (cap < b->len + n + 1) cap *= 2;
    // s must not point into b->data, which this may move.
    char* grown = static_cast<char*>(realloc(b->data, cap));
    if (grown == nullptr) return -1;
    b->data = grown;
    b->cap = cap;
  }
  if (n != 0) memcpy(b->data + b->len, s, n);
  b->len += n;
  b->data[b->len] = '\0';
  return 0;
}
