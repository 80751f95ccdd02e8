// The port table's "Unicode" fill and the Hebrew letter test it installs
// (the "Legacy" fill is in basictk/baselib/srcrtl/btk_port_legacy.h).
#pragma once
#include <stdint.h>

#include "emu/crt/crt_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The UTF-8 and Unicode implementations; does not touch slots 0, 25, 36-49,
// 77-82, 101 or 107-110.
void btk_fill_unicode_slots(void);

// The Hebrew letter test: U+05D0..U+05EA.
int32_t btk_iswhebrew_letter(crt_wint_t unit);

#ifdef __cplusplus
}
#endif
