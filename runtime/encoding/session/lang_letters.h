// Small facts of particular languages: Hebrew letters, the Korean
// full-width space, the decimal text of a language id, and argument text of
// a Japanese session.
#pragma once
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The decimal text of the id, wide, in a static buffer.
const char16_t* lang_id_as_wide_text(uint32_t id);

// Hebrew: the language 12; a letter byte 0xE0-0xFA (kind 1 also asks for a
// Hebrew session); a letter U+05D0-U+05EA.
bool lang_is_hebrew(int32_t id);
int32_t lang_is_hebrew_letter_byte(int32_t byte, int32_t kind);
int32_t lang_is_hebrew_letter(char16_t c);
// True for language 8 and a code whose low 16 bits are 0xA1A1.
bool lang_is_korean_full_space(int32_t code, int32_t id);

// Argument text of a Japanese session converted from Shift-JIS to EUC-JP
// into a 520-byte static buffer (other sessions: the text itself). *count
// gets the result's bytes, *length its characters; the conversion's result
// (1 when the buffer filled), else 0.
int32_t lang_convert_argument_text(const char* text, const char** result, int32_t* length, int32_t* count);

#ifdef __cplusplus
}
#endif
