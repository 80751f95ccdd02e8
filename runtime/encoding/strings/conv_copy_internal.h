// Plain copies of narrow and wide text, which the mode dispatchers use when
// no conversion is needed.
// Internal to runtime/encoding/strings.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Sized copies of narrow or wide text, with the contract of the sized
// whole-string members (escape runs kept and closed short when they do not
// fit; results 0, 35, 68).
int32_t btk_copy_mbs(char* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length);
int32_t btk_copy_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length);
// A new copy from memmgr_malloc; a null result address gives the length.
// Results 0, or 112 with a new empty string (null when even that fails).
int32_t btk_copy_mbs_alloc(char** result, int32_t* length, const char* src, int32_t src_length);

#ifdef __cplusplus
}
#endif
