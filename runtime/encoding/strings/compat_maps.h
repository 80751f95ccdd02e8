// The conversion steps between Unicode and the C library's native wide
// characters over the compatibility maps that the encoding start-up builds
// (btk_unicode_state: compat_by_code_point and compat_by_wide). Characters
// below 0x80 pass unchanged. Outputs keep one element free: a character that
// would fill the output is taken back with status -7.
//
// Status after a step: 0 or more when the whole input was consumed (the
// width of the last character), -7 output full, -42 illegal input or a
// character without a mapping. Steps return true when the status is not
// negative; the input cursor stays on the first character not converted.
#pragma once
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The state of the steps from Unicode: the status, the caller's loss flag
// (may be null; set to 1 after a substitution) and the substitution mode for
// characters the map lacks (-1 the character escape, 0 fail, any other
// value the unit in its low 16 bits).
typedef struct btk_cmap_state {
  int32_t status;
  int32_t* loss;
  int32_t mode;
} btk_cmap_state;

bool btk_cmap_utf16_to_os_count(btk_cmap_state* state, int64_t* count, const char16_t** in, const char16_t* in_end);
bool btk_cmap_utf16_to_os(btk_cmap_state* state, char16_t** out, char16_t* out_end, const char16_t** in,
                          const char16_t* in_end);
bool btk_cmap_utf8_to_os_count(btk_cmap_state* state, int64_t* count, const char** in, const char* in_end);
bool btk_cmap_utf8_to_os(btk_cmap_state* state, char16_t** out, char16_t* out_end, const char** in, const char* in_end);
bool btk_cmap_os_to_utf16_count(int32_t* status, int64_t* count, const char16_t** in, const char16_t* in_end);
bool btk_cmap_os_to_utf16(int32_t* status, char16_t** out, char16_t* out_end, const char16_t** in,
                          const char16_t* in_end);
bool btk_cmap_os_to_utf8_count(int32_t* status, int64_t* count, const char16_t** in, const char16_t* in_end);
bool btk_cmap_os_to_utf8(int32_t* status, char** out, char* out_end, const char16_t** in, const char16_t* in_end);

#ifdef __cplusplus
}
#endif
