// The scanf engine behind every formatted input of the toolkit, its
// conversions and its entry points.
//
// The engine reads from a source record through a btk_sink_ops table
// (btk_port.h): a narrow string, a FILE, or the layer's standard input. Its
// grammar is the toolkit's: positional arguments (%2$d), the size prefixes
// of the printf grammar (where l means 32 bits), integers of at most 31
// characters and floating numbers of at most 127, leading zeros not counted
// against those limits, UTF-8 input decoded into 16-bit units for the wide
// conversions, and a result that counts the fields assigned (-1 when the
// input ended before the first one).
#pragma once
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#include "basictk/baselib/srcrtl/btk_port.h"

#ifdef __cplusplus
extern "C" {
#endif

// Size and flag bits (low 24 bits of btk_scan_spec.flags).
enum {
  BTK_SCAN_SIZE_8 = 0x00001,      // hh, I8
  BTK_SCAN_SIZE_16 = 0x00002,     // h, I16
  BTK_SCAN_WIDE = 0x00004,        // l, w, upper-case conversions: wide text, double, 32-bit count
  BTK_SCAN_SIZE_64 = 0x00008,     // ll, L, j, t, z, I64, p: 64-bit integer, double
  BTK_SCAN_SIZE_N = 0x00010,      // N (no effect)
  BTK_SCAN_SIZE_P = 0x00020,      // P (no effect)
  BTK_SCAN_SIZE_U8 = 0x00040,     // U, U8 (no effect)
  BTK_SCAN_SIZE_U16 = 0x00080,    // U16, Ul, Uw (no effect)
  BTK_SCAN_SIZE_U32 = 0x00100,    // U32 (no effect)
  BTK_SCAN_SUPPRESS = 0x00200,    // '*'
  BTK_SCAN_HEX_PREFIX = 0x00800,  // x, X, p: "0x" accepted
  BTK_SCAN_AMPERSAND = 0x20000,   // '&' (no effect)
  BTK_SCAN_NO_SKIP = 0x40000,     // c, C, [: white space is not skipped first
  BTK_SCAN_FLAG_MASK = 0xFFFFFF
};

// Conversion kinds (high 8 bits of btk_scan_spec.flags).
enum {
  BTK_SCAN_KIND_STRING = 0x01,
  BTK_SCAN_KIND_CHARS = 0x02,
  BTK_SCAN_KIND_INTEGER = 0x04,
  BTK_SCAN_KIND_FLOAT = 0x08,
  BTK_SCAN_KIND_POINTER = 0x20,
  BTK_SCAN_KIND_SET = 0x80
};
#define BTK_SCAN_KIND_OF(flags) ((uint32_t)(flags) >> 24)

// Conversion statuses.
enum {
  BTK_SCAN_ASSIGNED = 1,
  BTK_SCAN_SKIPPED = 0,         // suppressed: nothing assigned
  BTK_SCAN_INPUT_FAILURE = -1,  // input ended, or an invalid UTF-8 sequence in a wide conversion
  BTK_SCAN_MATCH_FAILURE = -2   // the input does not fit the conversion
};

// Limits of the fixed buffers and of the argument slots.
enum {
  BTK_SCAN_INTEGER_CHARS = 31,
  BTK_SCAN_FLOAT_CHARS = 127,
  BTK_SCAN_SLOT_BLOCK = 64,
  BTK_SCAN_MAX_BLOCKS = 32,
  BTK_SCAN_MAX_POSITION = BTK_SCAN_SLOT_BLOCK * BTK_SCAN_MAX_BLOCKS  // 2048
};

// One conversion specification.
typedef struct btk_scan_spec {
  char conversion;   // the conversion character; 0 when the format ended inside the directive
  int64_t width;     // maximum field width; 0 = none
  int16_t position;  // n of "n$" (1-based), -1 when absent; out-of-range positions are kept as 0 or above 2048
  int16_t base;      // 0, 8, 10 or 16 for integer conversions
  uint32_t flags;    // size and flag bits, conversion kind in the high 8 bits
  void* target;      // the argument that receives the value; null when suppressed and for "%%"
} btk_scan_spec;

// A 32-bit conversion function of the C runtime (crt_strtol, or
// btk_scan_strtoul for the unsigned conversions).
typedef int32_t (*btk_scan_strtol_fn)(const char* text, char** end, int base);

// crt_strtoul with the signature of btk_scan_strtol_fn.
int32_t btk_scan_strtoul(const char* text, char** end, int base);

// Scans the source against the format and stores the fields through the
// pointers of the argument list. Returns the fields assigned, or -1 when
// the input ended (or a wide conversion met an invalid UTF-8 sequence)
// before any field was assigned, and when the format is malformed (it ends
// inside a specification, a scan set lacks its ']', or a position is 0 or
// beyond 2048). The count, when given, receives the bytes consumed from the
// source, also when the scan stops early.
int32_t btk_scan_engine(btk_scan_source* source, const btk_sink_ops* ops, const char* format, va_list args,
                        int32_t* count);

// Reads the directive after a '%'; returns the format bytes it
// occupies, the conversion character included.
int32_t btk_scan_parse_spec(const char* text, btk_scan_spec* spec);
// Reads one size prefix that starts with c at p; ORs its bits into *flags
// and returns the first character after it (p when there is no prefix).
const char* btk_scan_parse_size(char c, const char* p, uint32_t* flags);
// Reads the members of a scan set after its '[' into the 256-byte table;
// returns the format bytes up to and including the closing ']', or -1 when
// the format ends first.
int32_t btk_scan_parse_set(const char* text, uint8_t* set);

// The conversions: each reads from the source, sets *status and returns
// the bytes it consumed.
int64_t btk_scan_string(btk_scan_source* source, const btk_sink_ops* ops, btk_scan_spec* spec, int32_t* status);
int64_t btk_scan_chars(btk_scan_source* source, const btk_sink_ops* ops, btk_scan_spec* spec, int32_t* status);
int64_t btk_scan_set(btk_scan_source* source, const btk_sink_ops* ops, btk_scan_spec* spec, const uint8_t* set,
                     int32_t* status);
int64_t btk_scan_integer(btk_scan_source* source, const btk_sink_ops* ops, btk_scan_spec* spec,
                         btk_scan_strtol_fn convert, int32_t* status);
int64_t btk_scan_float(btk_scan_source* source, const btk_sink_ops* ops, btk_scan_spec* spec, int32_t* status);

// Entry points. Wide formats (and wide text) are converted with the port
// table's wcstombs (slot 84).
int32_t btk_vfscanf(FILE* file, const char* format, va_list args);
int32_t btk_vfwscanf(FILE* file, const char16_t* format, va_list args);
int32_t btk_vscanf(const char* format, va_list args);
int32_t btk_vwscanf(const char16_t* format, va_list args);
int32_t btk_vsscanf(const char* text, const char* format, va_list args);
int32_t btk_sscanf(const char* text, const char* format, ...);
int32_t btk_vswscanf(const char16_t* text, const char16_t* format, va_list args);

#ifdef __cplusplus
}
#endif
