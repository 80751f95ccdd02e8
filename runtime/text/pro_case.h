// Case conversion of narrow text in either running mode. Bytes follow
// single-byte rules: ASCII letters always, and the accented Latin-1 letters
// (0xC0-0xDE but 0xD7 against 0xE0-0xFE but 0xF7) only in "Legacy" mode
// under a session language whose code page holds them (French, German,
// Italian, Spanish, Portuguese). That decision is taken on the first case
// conversion and kept for the process. In "Unicode" mode a text with bytes
// of 0x80 or above is UTF-8 and goes through wide text and the session's
// wide case mapping.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The direction argument of ConvertCase_BothEncodings.
enum { PRO_CASE_LOWER = 0, PRO_CASE_UPPER = 1 };

// 1 when the accented Latin-1 bytes are mapped, else 0; decided on the first
// call (of this or any case conversion below) from the running mode, which
// that call starts the encoding layer to learn when nothing has set it yet.
int32_t pro_case_latin1_on(void);

// The byte (the low 8 bits of the argument) in upper or lower case, as a
// value 0-255.
int32_t pro_toupper_char(int32_t byte);
int32_t pro_tolower_char(int32_t byte);

// Byte by byte with the two functions above into the destination (it may be
// the source); the address of the destination's terminator. A null argument
// gives null and writes nothing.
char* pro_str_toupper_bytes(const char* source, char* destination);
char* pro_str_tolower_bytes(const char* source, char* destination);

// The source in upper case (direction 1) or lower case (0) into the
// destination, which may be the source and must hold the source's length
// plus one: byte by byte in "Legacy" mode or for a text without bytes of
// 0x80 or above, else through wide text. 0 when done; when a conversion
// fails the destination receives a copy of the source and the result is that
// of the serious-error report. A null argument gives 0 and writes nothing.
int32_t ConvertCase_BothEncodings(const char* source, char* destination, int32_t direction);
int32_t pro_str_toupper(const char* source, char* destination);
int32_t pro_str_tolower(const char* source, char* destination);

// Capitalised words: in every run of alphanumeric bytes the first is
// upper-cased and the rest lower-cased (in "Unicode" mode a text with bytes
// of 0x80 or above goes through wide text). Destination, result and failure
// as ConvertCase_BothEncodings.
int32_t pro_cnvrt_to_title(const char* source, char* destination);

// 1 when lower-casing changes the text, else 0 (also for null). A "Unicode"
// mode text with bytes of 0x80 or above that is not valid UTF-8 is judged
// byte by byte.
int32_t pro_str_has_upper(const char* text);
// 1 when a byte is 0x80 or above, else 0 (also for null).
int32_t pro_str_has_high_byte(const char* text);

#ifdef __cplusplus
}
#endif
