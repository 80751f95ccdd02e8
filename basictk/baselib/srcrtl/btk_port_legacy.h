// The port table's "Legacy" fill, which the port's initialiser and its
// switch to "Legacy" mode run, and the ASCII test that both fills put into
// slot 100.
#pragma once
#include <stdint.h>

#include "emu/crt/crt_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The C runtime's functions; does not touch slots 0, 25, 36-49, 77-82, 101
// or 107-110.
void btk_fill_legacy_slots(void);

// 1 for a unit below 0x80, else 0.
int32_t btk_unit_is_ascii(crt_wint_t unit);

#ifdef __cplusplus
}
#endif
