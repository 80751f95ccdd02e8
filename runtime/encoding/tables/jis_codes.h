// Japanese code conversions: the byte arithmetic between JIS, Shift-JIS
// and EUC-JP, and single wide characters read from and written to byte
// streams in the session's encoding.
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

// One character of the session's encoding (UTF-8 in "Unicode" mode) as a
// wide character; 0xFFFF at the end of the stream, also inside a character,
// and for a character that does not decode outside a Japanese session.
char16_t fget_unicode_wc(btk_byte_reader read, void* stream);
// One wide character written in the session's code page (EUC-JP in a
// Japanese session); a space when it does not encode. The character.
char16_t put_unicode_wc(char16_t c, btk_byte_writer write, void* stream);
// One UTF-8 character (its length by the first byte) as one unit, 0 for a
// zero byte; -1 at the end (also inside it) or when it does not decode.
int32_t btk_read_utf8_wc(btk_byte_reader read, void* stream);
// One character of a "Legacy" session that is not Japanese: one byte, two
// for a lead byte of a multibyte session's code page, decoded by the C
// library (single bytes only when decode_single); -1 at the end or when it
// does not decode.
int32_t btk_read_session_wc(btk_byte_reader read, void* stream, int32_t decode_single);

#ifdef __cplusplus
}
#endif
