// Building the code-page and compatibility maps of the native code page at
// start-up (internal to runtime/encoding/session). The maps live in btk_unicode_state.
#pragma once
#include <stdint.h>
#include <unicode/ucnv.h>

#include "runtime/encoding/language/unicode_state.h"

#ifdef __cplusplus
extern "C" {
#endif

// Builds every map from row 0, the detected record and the C library's
// current locale; maps built before are freed first. Nothing is built in a
// UTF-8 locale. The first stage measures the native repertoire; the second
// stage runs when the native code page does not count as the legacy
// encoding, and measures the legacy repertoire against it.
void btk_cmap_build(void);
// Frees every map and sets the counts and report values back to 0.
void btk_cmap_release(void);

// The two stages (btk_cmap_build runs them).
void btk_cmap_build_native(void);
void btk_cmap_build_legacy(void);

// Sort orders: bytes compared as signed 8-bit values, byte 0 first; wide
// characters and code points as unsigned numbers.
int btk_cmap_cmp_bytes(const void* a, const void* b);
int btk_cmap_cmp_mb_wide(const void* a, const void* b);
int btk_cmap_cmp_code_point(const void* a, const void* b);
int btk_cmap_cmp_wc_wide(const void* a, const void* b);

// Zeroed arrays of n entries from btk_malloc; null when memory runs out.
btk_mbcs_map_entry* btk_cmap_new_mb(int64_t n);
btk_wc_map_entry* btk_cmap_new_wc(int64_t n);

// The UTF-16 form of a code point outside the surrogate range (1 or 2
// units), and its bytes through a converter (at most 8); the byte count,
// or -1 when ICU fails.
int32_t btk_cmap_utf16_of(uint32_t code_point, char16_t units[2]);
int32_t btk_cmap_bytes_of(UConverter* converter, uint32_t code_point, char bytes[8]);

#ifdef __cplusplus
}
#endif
