// Whole-string conversions between UTF-16, UTF-8, the bytes of an encoding
// row and the C library's native wide characters.
//
// Sized members take (destination or null, capacity in destination
// elements, length result or null, source, source length, state) and return
// a status. The source ends at its terminator or after its length
// (0x7FFFFFFF: up to the terminator; a negative length likewise). The length
// result receives the elements written without the terminator, or with a
// null destination the elements the whole conversion needs.
//
// Every member keeps escape runs (0x01, up to 17 characters in
// U+0020-U+009F, 0x02) intact; members from a non-Unicode form decode the
// character escapes "=%%%"..."%=" back into their characters, and the two
// members with euro bytes read either given byte (0 never matches) as U+20AC.
// The destination always keeps room for its terminator: a character that
// does not fit is left out whole, an escape run that does not fit is closed
// short or left out, and the status is 68.
//
// Statuses: 0; 35 a destination with capacity 0; 68 the destination is full
// (with a null destination: the length does not fit an int32_t); 368 illegal
// or (strict mode) unmappable input; other mapped ICU errors of converter
// members (btk_icu_status), also when a converter cannot be opened.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "runtime/encoding/strings/compat_maps.h"
#include "runtime/encoding/converters/conv_state.h"

#ifdef __cplusplus
extern "C" {
#endif

// UTF-16 into the bytes of the state's row; the state's mode decides what
// unmappable characters become, and U+20AC becomes the euro row's byte.
int32_t btk_utf16_to_enc_str(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length,
                             btk_from_utf16_state* state);
// The bytes of the state's row into UTF-16.
int32_t btk_enc_to_utf16_str(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length,
                             btk_to_utf16_state* state, uint8_t euro1, uint8_t euro2);
// UTF-16 and UTF-8 through the strict primitives; *status receives the
// result too.
int32_t btk_utf16_to_utf8_status(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length,
                                 int32_t* status);
int32_t btk_utf8_to_utf16_status(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length,
                                 int32_t* status);
// Between Unicode and native wide characters. In a UTF-8 native locale the
// native wide characters are the UTF-16 units themselves.
int32_t btk_utf16_to_os_wcs_str(char16_t* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                int32_t src_length, btk_cmap_state* state);
int32_t btk_os_wcs_to_utf16_str(char16_t* dst, int32_t capacity, int32_t* length, const char16_t* src,
                                int32_t src_length, btk_cmap_state* state);
int32_t btk_utf8_to_os_wcs_str(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length,
                               btk_cmap_state* state);
int32_t btk_os_wcs_to_utf8_str(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length,
                               btk_cmap_state* state);
// The bytes of the source row into the bytes of the target row.
int32_t btk_enc_to_enc_str(char* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length,
                           btk_transcode_state* state);
// UTF-8 into the bytes of the state's row, and back.
int32_t btk_utf8_to_enc_str(char* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length,
                            btk_from_utf16_state* state);
int32_t btk_enc_to_utf8_str(char* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length,
                            btk_to_utf16_state* state, uint8_t euro1, uint8_t euro2);

// The runtime's UTF-16 <-> UTF-8 conversions.
int32_t btk_utf16_to_utf8_str(char* dst, int32_t capacity, int32_t* length, const char16_t* src, int32_t src_length);
int32_t btk_utf8_to_utf16_str(char16_t* dst, int32_t capacity, int32_t* length, const char* src, int32_t src_length);

// In the manner of the C library's wcstombs and mbstowcs: the elements
// written without the terminator; a destination that fills gets no
// terminator (a character that does not fit whole is left out); a null
// destination counts; a null or empty source writes an empty string when
// there is room and gives 0; a capacity of 0 gives 0; illegal input gives
// (size_t)-1 with errno 42. Escape runs are kept.
size_t btk_wcstombs_utf8(char* dst, const char16_t* src, size_t capacity);
size_t btk_wcstombs_utf8_entry(char* dst, const char16_t* src, size_t capacity);
size_t btk_mbstowcs_utf8(char16_t* dst, const char* src, size_t capacity);
size_t btk_mbstowcs_utf8_entry(char16_t* dst, const char* src, size_t capacity);

#ifdef __cplusplus
}
#endif
