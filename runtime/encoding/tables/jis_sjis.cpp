// The byte arithmetic between a JIS pair and a Shift-JIS pair.
#include "runtime/encoding/tables/jis_codes.h"

// Two JIS rows share one lead byte: 0x24 0x22 gives (0x25 >> 1) + 0x70 = 0x82 and 0x22 + 0x7E =
// 0xA0.
extern "C" void btk_jis_to_sjis(unsigned char* first, unsigned char* second) {
  const unsigned j1 = *first;
  const unsigned j2 = *second;
  if (j1 == 0) return;
  *first = static_cast<unsigned char>(((j1 + 1) >> 1) + (j1 > 0x5E ? 0xB0 : 0x70));
  // Even rows take trail bytes from 0x9F up, odd rows 0x40 to 0x9E, stepping over 0x7F.
  if (j1 % 2 == 0)
    *second = static_cast<unsigned char>(j2 + 0x7E);
  else
    *second = static_cast<unsigned char>(j2 < 0x60 ? j2 + 0x1F : j2 + 0x20);
}

extern "C" void btk_sjis_to_jis(unsigned char* first, unsigned char* second) {
  const unsigned s1 = *first;
  const unsigned s2 = *second;
  if (s1 == 0) return;
  unsigned j1 = s1 < 0xA0 ? 2 * s1 - 0xE0 : 2 * s1 - 0x160;
  // A trail byte below 0x9F belongs to the odd row, one less.
  if (s2 < 0x9F) j1 -= 1;
  *first = static_cast<unsigned char>(j1);
  if (s2 > 0x9E)
    *second = static_cast<unsigned char>(s2 - 0x7E);
  else if (s2 >= 0x80)
    *second = static_cast<unsigned char>(s2 - 0x20);
  else
    *second = static_cast<unsigned char>(s2 - 0x1F);
}
