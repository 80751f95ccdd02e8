// Simple upper-case mapping for the scripts that file names in the calling
// code use: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic. Letters
// outside these ranges compare as themselves.
#include "emu/win32/core/names.h"

extern "C" uint32_t emu_fold_case(uint32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Pairs: upper at even code points up to U+0137 and from U+014A to
    // U+0177; upper at odd code points from U+0139 to U+0148 and U+0179 to
    // U+017E. U+0130/0131 (dotted/dotless I), U+0138 and U+0149 have no pair.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c <= 0x137 || (c >= 0x14A && c <= 0x177)) return c & ~1u;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1u) ? c : c - 1;
    return c;
  }
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 0x20;  // Greek small letters
  if (c == 0x3C2) return 0x3A3;                                 // final sigma
  if (c >= 0x3AC && c <= 0x3AF) {                               // accented alpha, epsilon, eta, iota
    static const uint32_t upper[] = {0x386, 0x388, 0x389, 0x38A};
    return upper[c - 0x3AC];
  }
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD) return 0x38E;
  if (c == 0x3CE) return 0x38F;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // Cyrillic basic
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;  // Cyrillic with marks
  return c;
}
