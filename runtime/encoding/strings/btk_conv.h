// The conversion function table and the whole-string conversions between
// UTF-16 and the program's narrow text that the C-library layer uses.
//
// Sized conversions take (destination or null, capacity in destination
// elements, length result or null, source, source length) and return 0, 35
// (a destination of capacity 0), 68 (destination full: what fits is written
// and terminated, never half a character) or 368 (illegal input; the text
// before it is written). A negative source length means up to the
// terminator. A null destination counts
// the elements needed. Escape runs (0x01, up to 17 characters of
// U+0020-U+009F, 0x02) are copied character for character.
//
// Allocating conversions take (address of the result pointer or null, length
// result or null, source, source length) and return 0, 368 (the text before
// the illegal input is the result) or 112 (out of memory: a new empty string,
// or null). Results come from the memory manager (free with memmgr_free).
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "runtime/encoding/strings/conv_dispatch.h"
#include "runtime/encoding/strings/whole_string.h"
#include "runtime/encoding/strings/str_general.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  BTK_CONV_OK = 0,
  BTK_CONV_NO_CAPACITY = 35,
  BTK_CONV_FULL = 68,
  BTK_CONV_NO_MEMORY = 112,
  BTK_CONV_ILLEGAL = 368,
};

typedef int32_t (*btk_wcs_to_mbs_fn)(char* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                     int32_t src_length);
typedef int32_t (*btk_wcs_to_mbs_alloc_fn)(char** result, int32_t* length, const char16_t* src, int32_t src_length);
typedef int32_t (*btk_mbs_to_wcs_fn)(char16_t* dst, int32_t capacity, int32_t* length, const char* src,
                                     int32_t src_length);
typedef int32_t (*btk_mbs_to_wcs_alloc_fn)(char16_t** result, int32_t* length, const char* src, int32_t src_length);

// Slots 1-4 start with first-call forms that run the init hook and then the
// slot; the hook starts as btk_conv_table_init and then only returns the
// status (33 until filled, 0 after).
typedef struct btk_conv_table_rec {
  btk_wcs_to_mbs_fn wcs_to_mbs;
  btk_wcs_to_mbs_alloc_fn wcs_to_mbs_alloc;
  btk_mbs_to_wcs_fn mbs_to_wcs;
  btk_mbs_to_wcs_alloc_fn mbs_to_wcs_alloc;
  int32_t (*init)(void);
  int32_t status;
} btk_conv_table_rec;

extern btk_conv_table_rec btk_conv_table;

// Runs the encoding start-up, then fills slots 1-4 with the UTF-8 routines
// ("Unicode" mode or a UTF-8 native code page) or the code-page routines;
// returns 0.
int32_t btk_conv_table_init(void);
int32_t btk_conv_table_status(void);
// Fills slots 1-4 for a mode: the UTF-8 routines unless `legacy` is set
// outside a UTF-8 locale, then the code-page routines. The start-up and the
// switch to "Legacy" both fill through it.
void btk_conv_table_fill(int32_t legacy);

// Slot 1 and slot 2 called with their arguments (the printf engines' wide
// string arguments).
int32_t btk_conv_wcs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length);
int32_t btk_conv_wcs_to_mbs_alloc(char** result, int32_t* length, const char16_t* src, int32_t src_length);

// UTF-16 <-> UTF-8: btk_utf16_to_utf8_str, btk_utf8_to_utf16_str
// (whole_string.h), btk_wcs_to_mbs_alloc, btk_mbs_to_wcs_alloc
// (conv_dispatch.h).

// UTF-16 <-> the native code page through the code-page maps (no ICU):
// sized and allocating forms with the contracts above; a character the
// maps lack, or bytes they cannot decode, give 368. In a UTF-8 locale they
// are the UTF-8 routines. btk_cp_wcs_to_mbs and btk_cp_mbs_to_wcs are the
// sized forms under the names the C-library layer uses.
int32_t btk_cp_wcs_to_mbs_str(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length);
int32_t btk_cp_mbs_to_wcs_str(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length);
int32_t btk_cp_wcs_to_mbs(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length);
int32_t btk_cp_mbs_to_wcs(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length);
int32_t btk_cp_wcs_to_mbs_alloc(char** result, int32_t* length, const char16_t* src, int32_t src_length);
int32_t btk_cp_mbs_to_wcs_alloc(char16_t** result, int32_t* length, const char* src, int32_t src_length);

// The same in the C library's manner of mbstowcs and wcstombs: elements
// written without the terminator (a destination that fills gets none), a
// null destination counts, illegal input gives (size_t)-1 with errno 42.
size_t btk_cp_mbstowcs(char16_t* dst, const char* src, size_t capacity);
size_t btk_cp_wcstombs(char* dst, const char16_t* src, size_t capacity);
// The port table's mbstowcs and wcstombs entries outside a UTF-8 locale:
// the UTF-8 entries in a UTF-8 locale, else the code-page forms.
size_t btk_mbstowcs_native(char16_t* dst, const char* src, size_t capacity);
size_t btk_wcstombs_native(char* dst, const char16_t* src, size_t capacity);

// The environment block ("NAME=value", NUL after each entry, one more NUL
// at the end): the operating system's narrow block unchanged in "Legacy"
// mode; in "Unicode" mode a new UTF-8 block from memmgr_getmem converted
// from the wide block (escape runs kept). Null with errno 42 for a wide
// entry holding an unpaired surrogate, null when memory runs out. Given
// back with btk_free_environment_strings.
char* btk_get_environment_strings(void);
// Frees a block of btk_get_environment_strings; returns 1 in "Unicode"
// mode, the operating system's answer in "Legacy" mode.
int32_t btk_free_environment_strings(char* block);

#ifdef __cplusplus
}
#endif
