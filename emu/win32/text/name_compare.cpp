// Case-free comparison of UTF-8 names.
#include <string.h>

#include "emu/win32/core/names.h"
#include "emu/win32/text/name_compare.h"
#include "emu/win32/core/utf.h"

// Decodes both names one character at a time and orders them by the first pair of folded code
// points that differ, without building folded copies.
extern "C" int emu_name_compare_nocase(const char* a, const char* b) {
  size_t na = strlen(a), nb = strlen(b);
  size_t i = 0, j = 0;
  while (i < na && j < nb) {
    uint32_t ca, cb;
    size_t la = emu_utf8_decode(a + i, na - i, &ca);
    size_t lb = emu_utf8_decode(b + j, nb - j, &cb);
    // An ill-formed byte stands for itself, above every character.
    if (la == 0)
      ca = 0x110000u + static_cast<unsigned char>(a[i]), la = 1;
    else
      ca = emu_fold_case(ca);
    if (lb == 0)
      cb = 0x110000u + static_cast<unsigned char>(b[j]), lb = 1;
    else
      cb = emu_fold_case(cb);
    if (ca != cb) return ca < cb ? -1 : 1;
    // Each side advances by its own length, as characters that fold alike may take different byte
    // counts.
    i += la;
    j += lb;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}
