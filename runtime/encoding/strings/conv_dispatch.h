// The named conversions between the runtime's text forms: program narrow
// text (UTF-8 in "Unicode" mode, the legacy encoding in "Legacy" mode), the
// native code page, the legacy encoding, UTF-16 and the C library's native
// wide characters. Each looks at the running mode, whether the native locale
// is UTF-8 and whether the native code page counts as the legacy encoding,
// and hands the call to one whole-string conversion.
//
// Sized dispatchers have the contract of the sized whole-string members
// (destination or null, capacity, length result or null, source, source
// length). Those with a loss flag clear it first; a substitution raises it.
// Modes: 0 strict, -1 escape, -2 the run 01 6F 02, other values a byte (a
// 16-bit unit for the native wide forms).
//
// Allocating conversions return a new string from memmgr_malloc, freed by
// the caller with memmgr_free; a null result address only counts. Statuses:
// 0; 368 with the text before the illegal input as the new string; 112 when
// memory runs out (or the result would exceed 512 * (2^16 - 1) elements)
// with a new empty string, or null when even that cannot be had.
#pragma once
#include <stdint.h>

#include "runtime/encoding/converters/out_pool.h"
#include "runtime/encoding/strings/whole_string.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t btk_wcs_to_native_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length,
                              int32_t mode, int32_t* loss);
int32_t btk_native_mbs_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length);
int32_t btk_wcs_to_os_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length,
                          int16_t mode, int32_t* loss);
int32_t btk_os_wcs_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length);
int32_t btk_mbs_to_native_mbs(char* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length,
                              int32_t mode, int32_t* loss);
int32_t btk_mbs_to_legacy_mbs(char* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length,
                              int32_t mode, int32_t* loss);
int32_t btk_native_mbs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length);
int32_t btk_legacy_mbs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length);
int32_t btk_mbs_to_os_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length,
                          int16_t mode, int32_t* loss);
int32_t btk_os_wcs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length);
int32_t btk_wcs_to_legacy_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length,
                              int32_t mode, int32_t* loss);
int32_t btk_legacy_mbs_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length);

// UTF-16 into a new UTF-8 string and back; null for a null argument; errno
// 0, 42 (the string holds the text before an illegal sequence) or 12 (a new
// empty string, null when even that fails).
char* btk_wstr_dup_utf8(const char16_t* src);
char16_t* btk_str_dup_wide(const char* src);

int32_t btk_wcs_to_mbs_alloc(char** result, int32_t* length, const char16_t* src, int32_t src_length);
int32_t btk_mbs_to_wcs_alloc(char16_t** result, int32_t* length, const char* src, int32_t src_length);
// The same with the status also stored in *raw_status.
int32_t btk_utf16_to_utf8_alloc(char** result, int32_t* length, const char16_t* src, int32_t src_length,
                                int32_t* raw_status);
int32_t btk_utf8_to_utf16_alloc(char16_t** result, int32_t* length, const char* src, int32_t src_length,
                                int32_t* raw_status);
// Native bytes into a new string of program narrow text.
int32_t btk_native_mbs_to_mbs_alloc(char** result, int32_t* length, const char* src, int32_t src_length);
int32_t btk_enc_to_enc_alloc(char** result, int32_t* length, const char* src, int32_t src_length,
                             btk_transcode_state* state);
int32_t btk_enc_to_utf8_alloc(char** result, int32_t* length, const char* src, int32_t src_length,
                              btk_to_utf16_state* state, uint8_t euro1, uint8_t euro2);

#ifdef __cplusplus
}
#endif
