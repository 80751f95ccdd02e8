// The runtime's general conversions between narrow strings of the running
// mode and 16-bit wide strings, the legacy routing by session language
// behind them, single characters, the packed EUC codes of Japanese
// sessions, and the scan of message formats.
//
// In "Unicode" mode narrow text is UTF-8. In "Legacy" mode it is the
// session language's: EUC-JP for Japanese (1); the Windows code page of
// Russian, Hebrew, Greek, Turkish, the Central European languages and the
// multibyte languages (6 the system's ANSI page, 8 949, 9 950, 10 936);
// bytes as units with the euro sign at 0x80 for English (0); the C
// library's multibyte functions for every other language. Escape runs
// (0x01 ... 0x02) pass the legacy routes unchanged.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Narrow text into a zero-terminated wide string, without a bound: the
// destination must hold one unit per byte and one for the terminator. The
// destination, or null when the "Unicode"-mode conversion meets illegal
// UTF-8 (the text before it is written and terminated). "Legacy" mode
// never gives null.
char16_t* btk_str_to_wstr(char16_t* destination, const char* source);
// Wide text into narrow text, without a bound: the destination must hold
// four bytes per unit and one for the terminator. Null when the
// "Unicode"-mode conversion meets an unpaired surrogate.
char* btk_wstr_to_str(char* destination, const char16_t* source);
// As btk_wstr_to_str; target 1 asks for the operating system's code page
// ("Unicode" mode: the native code page, strict; a Japanese "Legacy"
// session: code page 932) instead of the program's narrow encoding (0).
char* btk_wstr_to_str_target(char* destination, const char16_t* source, int32_t target);

// The same with the destination's capacity in elements, for callers that
// know it: the destination, or null when the conversion fails as above or
// the text does not fit. Text that does not fit is cut after the last
// whole character that fits in "Unicode" mode, and leaves an empty string
// in "Legacy" mode. A capacity of 0 writes nothing and gives null.
char16_t* btk_str_to_wstr_sized(char16_t* destination, int32_t capacity, const char* source);
char* btk_wstr_to_str_sized(char* destination, int32_t capacity, const char16_t* source);

// The "Legacy" routes by session language; the destination in every case.
// A null pointer prints a message and converts nothing.
char16_t* strtows(char16_t* destination, const char* source);
char* wstostr(char* destination, const char16_t* source, int32_t target);
char* wstostr_default(char* destination, const char16_t* source);

// One narrow character into one wide unit (destination may be null, then
// the EUC length of the first byte); size is the most bytes it may read
// (-1 no limit on the code-page route). Bytes used (1-3), or -1.
int32_t pro_mbtowc(char16_t* destination, const char* source, int32_t size);

// The bytes of the narrow character that starts with this byte: in
// "Legacy" mode by the EUC rule; in "Unicode" mode 1 below 0x80, 3 from
// 0xE0, else 2.
int32_t btk_mb_char_len(int32_t lead);
// 1 below 0x80, 3 for 0x8F, else 2.
int32_t pro_euc_char_len(int32_t lead);

// Packed EUC codes: one EUC character in one 16-bit unit.
// The bytes of a code (room for 3, no terminator): their count.
int32_t pro_euc_code_to_bytes(char* destination, char16_t code);
// The code of the EUC character at bytes, reading at most size bytes and
// nothing past a terminator: bytes used (1-3), 0 when the character is
// longer than size.
int32_t pro_euc_bytes_to_code(char16_t* destination, const char* bytes, int32_t size);
// In a multibyte session: replaces the packed code in *unit by the wide
// character it stands for. Returns 1.
int32_t wc16towc32(char16_t* unit);
// The packed code of a wide character in a multibyte session (the
// character itself otherwise): 1, or -1 when the C library cannot convert it.
int32_t pro_wchar_to_euc_code(char16_t* destination, char16_t character);
// Returns 1 and changes nothing.
int32_t pro_euc_code_check(char16_t* code);
uint16_t pro_jis_to_euc_code(uint16_t code);
uint16_t pro_jis212_to_euc_code(uint16_t code);
uint16_t pro_euc_code_to_jis(uint16_t code);
// The flag of the Japanese session (pro_set_euc_flag, pro_get_euc_flag) is
// declared in runtime/encoding/language/lang_session.h.

// The kinds of the numbered placeholders of a message format.
enum {
  PRO_MSG_ARG_NONE = 0,
  PRO_MSG_ARG_INTEGER = 1,
  PRO_MSG_ARG_FLOAT = 2,
  PRO_MSG_ARG_WIDE = 3,
  PRO_MSG_ARG_NARROW = 4,
  PRO_MSG_FORMAT_ARGS = 10,
  PRO_TK_MSG_FMT_ERROR = -30,
};

typedef struct pro_msg_arg {
  int32_t kind;
  union {
    int64_t integer;
    double real;
    const void* text;
  } value;
} pro_msg_arg;

typedef struct pro_msg_format {
  int32_t count;  // the highest placeholder index plus one
  pro_msg_arg args[PRO_MSG_FORMAT_ARGS];
} pro_msg_format;

// Records the kind of each placeholder "%<digit>[width.precision]<letter>"
// ('s'/'S' narrow, 'w'/'W' wide, 'd' integer, 'e'/'f'/'g' floating; 'q'
// records nothing; "%%" and "%Q" are text; a leading "%C" is skipped).
// 0, or -30 for a placeholder without a digit or with another letter.
int32_t pro_msg_format_scan(const char* format, pro_msg_format* record);
// A message status as a toolkit status: 4 -4, 9 -24, 105 -5, else -1;
// stored into the destination, which is returned.
int32_t* pro_msg_status_to_tk(int32_t status, int32_t* destination);

#ifdef __cplusplus
}
#endif
