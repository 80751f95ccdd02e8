// The bytes one wide unit takes in the narrow encodings.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/text/btk_utf8_rtl.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/text/pro_wstring_internal.h"

extern "C" int32_t pro_wc_mb_len(char16_t unit) {
  char scratch[16];
  const int32_t n = btk_is_unicode_mode() ? btk_utf8_wctomb(scratch, unit) : btk_wctomb(scratch, unit);
  return n < 0 ? -1 : n;
}

extern "C" int32_t pro_wc_legacy_len(char16_t unit) {
  int32_t length = 0;
  // No destination: the conversion only counts; '?' stands in for a unit
  // the legacy encoding lacks.
  if (btk_wcs_to_legacy_mbs(nullptr, 0, &length, &unit, 1, '?', nullptr) != BTK_CONV_OK) return -1;
  return length;
}
