// The parsed form of one printf specification, its argument, and the
// conversions that turn an argument into the piece of text the engines lay
// out (btkvsprintf.h has the engines themselves).
//
// A description word says what one conversion is and how its argument is
// read: the high byte is a class, the low 24 bits size and flag bits.
#pragma once
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Classes (the high byte of a description word). A size prefix puts a mask
// of the classes it allows there; the conversion replaces it with its own.
enum {
  BTK_PF_CLASS_STRING = 0x01,
  BTK_PF_CLASS_CHAR = 0x02,
  BTK_PF_CLASS_INT = 0x04,
  BTK_PF_CLASS_FLOAT = 0x08,
  BTK_PF_CLASS_PERCENT = 0x10,
  BTK_PF_CLASS_COUNT = 0x40,
  BTK_PF_CLASS_ANY_WIDE = 0x80  // allowed by l, w, U16, U32; no conversion has it
};

// Low bits of a description word.
enum {
  BTK_PF_8BIT = 0x0001,
  BTK_PF_16BIT = 0x0002,
  BTK_PF_WIDE = 0x0004,  // wide character or string; 32-bit integer
  BTK_PF_64BIT = 0x0008,
  BTK_PF_SIZE_N = 0x0010,
  BTK_PF_SIZE_P = 0x0020,
  BTK_PF_SIZE_U8 = 0x0040,
  BTK_PF_SIZE_U16 = 0x0080,
  BTK_PF_SIZE_U32 = 0x0100,
  BTK_PF_LEFT = 0x0200,
  BTK_PF_ZERO = 0x0400,
  BTK_PF_PREFIX = 0x0800,  // "0x" / "0X" before the digits
  BTK_PF_ALT = 0x1000,
  BTK_PF_SIGNED = 0x2000,
  // The argument of a path conversion (%pf, %pd): narrow text, for that
  // conversion and for every other one that names its slot.
  BTK_PF_PATH = 0x4000
};

// The description of a plain int argument (a width or precision).
#define BTK_PF_INT_ARG 0x04000000u
#define BTK_PF_CLASS_OF(flags) ((uint32_t)(flags) >> 24)

// One argument slot: its description (0 = not described yet) and value.
// Integers are kept sign-extended to 64 bits, characters as their code.
typedef struct btk_printf_arg {
  uint32_t flags;
  union {
    int64_t i;
    double d;
    void* p;
  } value;
} btk_printf_arg;

// One parsed specification.
typedef struct btk_printf_spec {
  const void* start;   // the '%' in the format (narrow or 16-bit)
  const void* end;     // first element after the directive
  int32_t conversion;  // as the piece is made: '%', 'd', 'o', 'x', 's', ...
  int32_t sign;        // 0, ' ', '+' or '-'
  int32_t position;    // 0-based argument slot; -1 = next in order
  int32_t highest;     // highest 1-based argument printing needs; 0 = in order only
  int32_t width;       // 0..32767; -N = the int argument N, resolved at output
  int32_t precision;   // 0..32767; -1 = none
  int32_t min_digits;  // -N while parsing = precision from argument N; at
                       // output the integer conversion's minimum digits
  int32_t base;        // 8, 10 or 16 for integers
  uint32_t flags;      // the description word
  btk_printf_arg* argument;
} btk_printf_spec;

enum {
  BTK_PRINTF_CONV_BUFFER = 512,   // elements of the conversion buffer
  BTK_PRINTF_PATH_BUFFER = 512,   // bytes of the path buffer
  BTK_PRINTF_MAX_ARGS = 1024,     // argument slots per call
  BTK_PRINTF_MAX_PENDING = 1024,  // specifications parsed and not yet printed
  BTK_PRINTF_MAX_FIELD = 32767,   // largest width or precision
  // A floating conversion of precision P writes at most P + this many
  // elements (309 integer digits, point, exponent, terminator).
  BTK_PRINTF_FLOAT_SLACK = 320
};

// Parser tables. Character classes of codes 0-127: 0 '0', 1 '1'-'9', 2 '$',
// 3 size letters, 4 conversion letters, 5 '.', 6 '*', 7 flags, 8 the rest.
// A code of 128 or above is class 8.
extern const uint8_t btk_printf_char_class[128];

// One cell of the state table: an action and the next state (13 = done,
// 14 = error).
typedef struct btk_printf_cell {
  uint8_t action;
  uint8_t next;
} btk_printf_cell;

enum { BTK_PF_STATES = 13, BTK_PF_CLASSES = 9, BTK_PF_DONE = 13, BTK_PF_ERROR = 14 };

enum {
  BTK_PF_ACT_ERROR,
  BTK_PF_ACT_STEP,
  BTK_PF_ACT_FLAG,
  BTK_PF_ACT_NUMBER,
  BTK_PF_ACT_SIZE,
  BTK_PF_ACT_CONVERSION,
  BTK_PF_ACT_POSITION,
  BTK_PF_ACT_WIDTH_SIZE,
  BTK_PF_ACT_WIDTH_CONVERSION,
  BTK_PF_ACT_WIDTH_STEP,
  BTK_PF_ACT_NEXT_WIDTH,
  BTK_PF_ACT_NEXT_WIDTH_STEP,
  BTK_PF_ACT_NEXT_PRECISION,
  BTK_PF_ACT_ARG_WIDTH,
  BTK_PF_ACT_ARG_PRECISION,
  BTK_PF_ACT_PRECISION
};

extern const btk_printf_cell btk_printf_state_table[BTK_PF_STATES][BTK_PF_CLASSES];

// Reads the size prefix at text into *flags (class mask and bits); returns
// the first element after the prefix.
const char* btk_printf_parse_size(const char* text, uint32_t* flags);
const char16_t* btk_wprintf_parse_size(const char16_t* text, uint32_t* flags);

// Integers: writes the digits backwards, ending just before *end, sets *end
// to the first digit and returns the digit count (at most 23). May set the
// sign to '-', set BTK_PF_PREFIX, clear BTK_PF_ZERO; stores the minimum digit
// count (the precision, -1 for none) in spec->min_digits.
int32_t btk_printf_format_int(btk_printf_spec* spec, char** end);
int32_t btk_wprintf_format_int(btk_printf_spec* spec, char16_t** end);

// Floating numbers: writes the text at *buffer and returns its length. The
// buffer must hold spec->precision + BTK_PRINTF_FLOAT_SLACK elements. For
// infinity and not-a-number *buffer is pointed at one of the four texts
// {"inf", "INF", "nan", "NAN"} instead and 3 is returned. May set the sign
// to '-'. A magnitude below 1e-30 prints as zero.
int32_t btk_printf_format_double(btk_printf_spec* spec, char** buffer, const char* const texts[4]);
int32_t btk_wprintf_format_double(btk_printf_spec* spec, char16_t** buffer, const char16_t* const texts[4]);

// A string argument in the 16-bit set. *piece is the conversion buffer going
// in and the piece coming out; a heap copy made for it is stored in *heap
// (else null), freed by the caller with memmgr_free. Returns the length in
// units; clears the sign.
int32_t btk_wprintf_format_str(btk_printf_spec* spec, char16_t** piece, void** heap);

// The path of %pf and %pd: '/' and '|' become '\', at most 511 bytes taken
// whole characters at a time, NUL-terminated. A null or empty path gives "".
void btk_printf_path_copy(char* destination, const char* path);

#ifdef __cplusplus
}
static_assert(sizeof(btk_printf_arg) == 16, "description word and an 8-byte value");
#endif
