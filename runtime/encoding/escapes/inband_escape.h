// In-band markings that every text conversion keeps: escape runs and the
// character escape.
//
// Escape run: the character 0x01, up to BTK_RUN_MAX_CHARS characters in
// U+0020-U+009F, and the character 0x02; conversions copy it character for
// character. In UTF-8 text the characters are the bytes 20-7F and the
// sequences C2 80-C2 9F. A 0x01 that does not open a well-formed run within
// the limit is an ordinary character.
//
// Character escape: "=%%%", three alphabet characters per UTF-16 unit (bits
// 15-10, 9-5 and 4-0 of the unit; the second and third characters use only
// the first 32 letters), and "%=". U+20AC is =%%%74B%=, U+1F600 (the pair
// D83D DE00) is =%%%q0SrF-%=.
#pragma once
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  BTK_RUN_OPEN = 0x01,
  BTK_RUN_CLOSE = 0x02,
  // The longest run the whole-string conversions of UTF-8 and UTF-16 text
  // recognise between the markers.
  BTK_RUN_MAX_CHARS = 17,
};

// The 64 escape characters, value 0 first, and the reverse table: one entry
// per ASCII code, the character's value or BTK_ESCAPE_NOT_ALPHABET.
enum { BTK_ESCAPE_NOT_ALPHABET = 255 };
extern const char btk_escape_alphabet[65];
extern const unsigned char btk_escape_alphabet_index[128];

// --- Writing escapes. The escape of `count` UTF-16 units (a surrogate pair
// is two) is 3 * count + 6 characters; the writers fill that many elements
// and return the count.
enum { BTK_ESCAPE_PREFIX = 4, BTK_ESCAPE_SUFFIX = 2 };
int32_t btk_esc_encode_bytes(char* out, const char16_t* units, int32_t count);
int32_t btk_esc_encode_units(char16_t* out, const char16_t* units, int32_t count);

// --- Runs in UTF-8 text.

// *cursor is on a 0x01. Passes over at most BTK_RUN_MAX_CHARS run characters
// after it and leaves the cursor on the first position that is not one (or
// on the position after the last allowed one). True when the byte there is
// 0x02: the cursor is then on the closing marker. A cursor not on a 0x01
// gives false and is left alone.
bool btk_run_scan_utf8(const char** cursor, const char* end);

// The copiers take a whole run [run, run_end), markers included, and copy it
// into [*out, out_end) in the output's form, keeping each character's value.
// True when the whole run fits with at least one element to spare (for a
// terminator); *out is then behind the copy. Otherwise the copy fails and
// the run is closed short so that the output stays well formed: its last
// characters give way to a 0x02 and *out is behind that, or, when too little
// of it fit, *out is left where the run began.

// UTF-8 run into UTF-16: bytes below 0x80 as units, two-byte sequences as
// the unit of their value.
bool btk_run_copy_utf8_to_utf16(char16_t** out, char16_t* out_end, const char* run, const char* run_end);
// UTF-16 run into UTF-8: units below 0x80 as one byte, others (run units are
// at most 0x9F) as two bytes.
bool btk_run_copy_utf16_to_utf8(char** out, char* out_end, const char16_t* run, const char16_t* run_end);
// Single-byte run into UTF-8: bytes of 0x80 or more as two bytes.
bool btk_run_copy_bytes_to_utf8(char** out, char* out_end, const char* run, const char* run_end);

// --- Escape bodies. The caller has recognised "=%%%" and passes *cursor on
// its last '%'. Triples are read from the next character on; decoding stops
// at the first character that cannot continue a triple (also inside a
// triple), where *cursor is left, and at `end`; the caller then checks that
// "%=" follows. A high surrogate still held when the body ends is dropped.
// A low surrogate without a high one, or a high one followed by anything but
// a low one, is an invalid character: decoding stops with *cursor on that
// unit's triple. Outputs keep one element free for the caller's terminator:
// a character that does not fit with one to spare is not written, *cursor
// stays on its first triple and the status is "no room". The result is true
// when no error was set.
//
// In byte text the status is a converter's ICU error field: set to 10 (an
// invalid character) or 15 (a full buffer), left alone on success. In UTF-16
// text it is set to BTK_UTF_ILLEGAL or BTK_UTF_NO_ROOM (utf_primitives.h),
// or 0 on success.
//
// UTF-8 results use the shortest form: one byte below U+0080, two below
// U+0800, three for other units, four for a pair. Counting routines set
// *count to the number of output elements.

bool btk_esc_count_bytes_utf16(int32_t* status, int64_t* count, const char** cursor, const char* end);
bool btk_esc_decode_bytes_utf16(int32_t* status, char16_t** out, char16_t* out_end, const char** cursor,
                                const char* end);
bool btk_esc_count_units_utf16(int32_t* status, int64_t* count, const char16_t** cursor, const char16_t* end);
bool btk_esc_decode_units_utf16(int32_t* status, char16_t** out, char16_t* out_end, const char16_t** cursor,
                                const char16_t* end);
bool btk_esc_count_bytes_utf8(int32_t* status, int64_t* count, const char** cursor, const char* end);
bool btk_esc_decode_bytes_utf8(int32_t* status, char** out, char* out_end, const char** cursor, const char* end);
bool btk_esc_count_units_utf8(int32_t* status, int64_t* count, const char16_t** cursor, const char16_t* end);
bool btk_esc_decode_units_utf8(int32_t* status, char** out, char* out_end, const char16_t** cursor,
                               const char16_t* end);

#ifdef __cplusplus
}
#endif
