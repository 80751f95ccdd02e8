// Japanese code conversions: the byte arithmetic between JIS, Shift-JIS
// and EUC-JP, and the byte streams of the session's character readers and
// writers (runtime/encoding/session/session_file_chars.h).
#pragma once
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// Both modify the two bytes in place; a first byte of 0 leaves them.
void btk_jis_to_sjis(unsigned char* first, unsigned char* second);
void btk_sjis_to_jis(unsigned char* first, unsigned char* second);

// Shift-JIS text into EUC-JP: pairs through the JIS arithmetic with the high
// bits set, half-width katakana after 0x8E, other bytes copied; a lone lead
// byte at the end is copied. Never writes more than capacity bytes, the
// terminator included; *count (may be null) gets the characters written.
// 0, or 1 when the output was cut (terminated after the last whole
// character that fitted with its terminator; nothing at all when capacity
// is below 1).
int32_t btk_sjis_to_euc(const char* source, int32_t capacity, char* output, int32_t* count);
// The same into a new memory-manager block of the result's size; null for
// a null source or when memory runs out.
char* btk_sjis_to_euc_alloc(const char* source);

// Byte streams of the character readers and writers: a reader gives a byte
// (0-255) or -1 at the end; a writer puts one byte (putc's contract).
typedef int32_t (*btk_byte_reader)(void* stream);
typedef int32_t (*btk_byte_writer)(int32_t byte, void* stream);

#ifdef __cplusplus
}
#endif
