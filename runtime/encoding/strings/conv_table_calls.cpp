// Calls through slots 1 and 2 of the conversion table: 16-bit text into the
// program's narrow text, sized and allocating.
#include "runtime/encoding/strings/btk_conv.h"

extern "C" int32_t btk_conv_wcs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                       int32_t src_length) {
  return btk_conv_table.wcs_to_mbs(dst, capacity, length, src, src_length);
}

extern "C" int32_t btk_conv_wcs_to_mbs_alloc(char** result, int32_t* length, const char16_t* src, int32_t src_length) {
  return btk_conv_table.wcs_to_mbs_alloc(result, length, src, src_length);
}
