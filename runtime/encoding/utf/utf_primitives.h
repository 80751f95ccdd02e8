// Strict UTF-8 and UTF-16 primitives over caller buffers.
//
// Every buffer is a begin pointer and an end pointer (one past the last
// element); nothing is read or written outside it. Nothing allocates or keeps
// state between calls. Narrow text is UTF-8 in `char`, wide text UTF-16 in
// `char16_t`. Results are small signed ints: a count, 0, or one of the two
// negated C-library error numbers below.
//
// Accepted UTF-8: lead bytes C2-DF (two bytes), E0-EF (three), F0-F4 (four),
// continuation bytes 80-BF, with the second byte bounded after E0 (A0-BF),
// ED (80-9F), F0 (90-BF) and F4 (80-8F); so no overlong forms, no encoded
// surrogates and nothing above U+10FFFF.
#pragma once
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include "runtime/encoding/utf/byte_order_mark.h"
#include "runtime/encoding/utf/utf_rules.h"

#ifdef __cplusplus
extern "C" {
#endif

// Negated C-runtime error numbers: EILSEQ (42) for an illegal or truncated
// sequence or an unpaired surrogate, E2BIG (7) when the output cannot take
// the next character.
enum { BTK_UTF_ILLEGAL = -42, BTK_UTF_NO_ROOM = -7 };

// --- One sequence. The first byte is a lead byte of 0x80 or more; callers
// copy bytes below 0x80 themselves (such a byte, or any below 0xC2, gives
// BTK_UTF_ILLEGAL). A sequence is illegal when `count` bytes do not cover
// what its lead byte announces. A null output only measures.

// Decodes into one unit, or a surrogate pair for a four-byte sequence.
// Returns the bytes used (2-4), BTK_UTF_ILLEGAL, or BTK_UTF_NO_ROOM when
// `room` cannot take the unit(s); the room test follows the legality test.
int32_t btk_utf8_seq_to_utf16(char16_t* out, int32_t room, const char* bytes, int32_t count);
// The same for text read up to a terminating zero with an open byte count:
// a zero byte inside the sequence is refused before anything after it is
// read.
int32_t btk_utf8_seq_to_utf16_nul(char16_t* out, int32_t room, const char* bytes, int32_t count);
// Decodes into one code point; bytes used or BTK_UTF_ILLEGAL.
int32_t btk_utf8_seq_to_ucs4(uint32_t* code_point, const char* bytes, int32_t count);
// The zero-refusing twin of btk_utf8_seq_to_ucs4.
int32_t btk_utf8_seq_to_ucs4_nul(uint32_t* code_point, const char* bytes, int32_t count);

// --- Spans. Cursors are passed by address and advanced.

// Validates UTF-8 and adds to *count the UTF-16 units it needs (two per
// four-byte sequence, one per other character). Stops at the first illegal or
// cut-short sequence with the cursor on it and BTK_UTF_ILLEGAL; at the end
// returns the length of the last sequence of two or more bytes (0 when none).
// The characters before the stop are counted in both cases.
int32_t btk_utf8_check_count(int64_t* count, const char** in, const char* in_end);

// Decodes UTF-8 into UTF-16 until the output or the input ends. Stops at the
// first failing sequence and returns its error with both cursors on it;
// otherwise returns the length of the last sequence of two or more bytes
// (0 when there was none).
int32_t btk_utf8_to_utf16_span(char16_t** out, char16_t* out_end, const char** in, const char* in_end);

// Decodes like btk_utf8_to_utf16_span but keeps one unit free for a
// terminator: a character that would fill the output exactly is taken back
// (both units of a pair) with *status BTK_UTF_NO_ROOM, while the byte cursor
// stays behind it (the caller reports the overflow and does not continue).
// Otherwise *status is the failing sequence's error, or the byte length of
// the last character (1 for a byte below 0x80, 0 when nothing was
// converted). True when *status is not negative. An output without room on
// entry gives BTK_UTF_NO_ROOM at once.
bool btk_utf8_to_utf16_bounded(int32_t* status, char16_t** out, char16_t* out_end, const char** in, const char* in_end);

// Encodes UTF-16 as UTF-8. Stops before a character that does not fit
// (BTK_UTF_NO_ROOM) or at an unpaired surrogate, a high one at the end of the
// input included (BTK_UTF_ILLEGAL), the unit cursor on that character.
// Otherwise returns the byte length of the last character of two or more
// bytes (0 when none), also when the output became exactly full.
int32_t btk_utf16_to_utf8_span(char** out, char* out_end, const char16_t** in, const char16_t* in_end);

// Encodes like btk_utf16_to_utf8_span but keeps one byte free for a
// terminator: a character that fills the output exactly is taken back and
// the result is BTK_UTF_NO_ROOM, with the unit cursor behind it; an output
// full on entry gives BTK_UTF_NO_ROOM at once. Otherwise the result is the
// byte length of the last character (1 for a unit below 0x80, 0 when
// nothing was converted).
int32_t btk_utf16_to_utf8_bounded(char** out, char* out_end, const char16_t** in, const char16_t* in_end);

// Adds to *count the UTF-8 bytes the units need. At an unpaired surrogate it
// stops there (what came before is counted), sets *status BTK_UTF_ILLEGAL and
// returns false; otherwise *status is 0 and the result true.
bool btk_utf16_utf8_length(int32_t* status, int64_t* count, const char16_t** in, const char16_t* in_end);

// --- Cutting.

// The bytes of UTF-8 text (length bytes) that fit in room bytes without
// cutting a character: all of them when they fit, else room taken back to
// the start of the character that would be cut.
size_t btk_utf8_fit(const char* text, size_t length, size_t room);

#ifdef __cplusplus
}
#endif
