// One character through the code-page maps of the native code page
// (internal to runtime/encoding/strings): decoding native bytes into the C library's
// wide character and encoding it back, by binary search of the maps that
// the start-up sorted (btk_unicode_state.cp_by_bytes and cp_by_wide).
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Decodes the character at in (left bytes, the first one 0x80 or above):
// its length (1-4) with *wide set, or -42 when the map has no such
// sequence (also when the input ends inside it or holds a zero byte there).
int32_t btk_cp_decode_char(const char* in, int64_t left, char16_t* wide);
// The byte sequence of a wide character (1-4 bytes into bytes[4]): its
// length, or -42 when the map lacks the character.
int32_t btk_cp_encode_char(char16_t wide, char bytes[4]);

#ifdef __cplusplus
}
#endif
