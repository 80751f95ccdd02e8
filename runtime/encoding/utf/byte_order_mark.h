// Recognising and writing the byte-order marks of the Unicode encoding
// forms. A mark's kind is the encoding id of its form (encoding_table.h):
// 1 UTF-8 EF BB BF, 2 UTF-16LE FF FE, 3 UTF-16BE FE FF,
// 4 UTF-32LE FF FE 00 00, 5 UTF-32BE 00 00 FE FF.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Recognises a mark at the start of the `count` bytes: returns its length
// (2, 3 or 4) and sets *kind, or returns 0 and leaves *kind alone when there
// is none or fewer than two bytes are given. FF FE 00 00 is taken as the
// UTF-32LE mark, not as the UTF-16LE mark followed by U+0000.
int32_t btk_uconv_detect_bom(int32_t* kind, const char* bytes, int32_t count);

// Writes the mark of `kind` and returns its length; returns 0 and writes
// nothing for a null buffer, a buffer smaller than the whole mark, or a kind
// outside 1-5.
int32_t btk_uconv_write_bom(char* buffer, int32_t size, int32_t kind);

#ifdef __cplusplus
}
#endif
