// Binary searches of the code-page maps: lower bound 0, upper bound
// count - 1, probe (lower + upper + 1) / 2.
#include "runtime/encoding/strings/cp_lookup_internal.h"

#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/utf/utf_primitives.h"

extern "C" int32_t btk_cp_decode_char(const char* in, int64_t left, char16_t* wide) {
  const btk_mbcs_map_entry* map = btk_unicode_state.cp_by_bytes;
  int32_t lower = 0;
  int32_t upper = btk_unicode_state.cp_count - 1;
  while (lower <= upper) {
    const int32_t probe = (lower + upper + 1) / 2;
    const btk_mbcs_map_entry& entry = map[probe];
    // Byte by byte as signed values, the order the map is sorted in; an
    // entry ends at its first zero byte after the first.
    int32_t i = 0;
    int order = 0;
    for (;;) {
      const int x = static_cast<int8_t>(in[i]);
      const int y = static_cast<int8_t>(entry.bytes[i]);
      if (x != y) {
        order = x < y ? -1 : 1;
        break;
      }
      if (++i == 4 || entry.bytes[i] == 0) {
        *wide = entry.wide;
        return i;
      }
      if (left <= i || in[i] == 0) return BTK_UTF_ILLEGAL;
    }
    if (order < 0)
      upper = probe - 1;
    else
      lower = probe + 1;
  }
  return BTK_UTF_ILLEGAL;
}

extern "C" int32_t btk_cp_encode_char(char16_t wide, char bytes[4]) {
  const btk_mbcs_map_entry* map = btk_unicode_state.cp_by_wide;
  int32_t lower = 0;
  int32_t upper = btk_unicode_state.cp_count - 1;
  while (lower <= upper) {
    const int32_t probe = (lower + upper + 1) / 2;
    const btk_mbcs_map_entry& entry = map[probe];
    if (entry.wide == wide) {
      int32_t n = 0;
      do {
        bytes[n] = static_cast<char>(entry.bytes[n]);
        ++n;
      } while (n < 4 && entry.bytes[n] != 0);
      return n;
    }
    if (entry.wide < wide)
      lower = probe + 1;
    else
      upper = probe - 1;
  }
  return BTK_UTF_ILLEGAL;
}
