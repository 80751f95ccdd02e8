// The older formatter, used by pro_vsprintf in "Legacy" mode. It does not
// format numbers itself: it cuts the format into literal text and single
// specifications, rewrites each specification into the C runtime's form
// through a table of 38 conversion texts, lets the C runtime's sprintf
// format the one argument, and appends the piece to a per-thread growable
// text. Wide strings, path separators, the precision cut of converted wide
// text and the length of a narrow character come from caller callbacks.
#pragma once
#include <stdarg.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Argument kinds of the conversion table.
enum {
  BTK_OLD_INT = 1,        // an int
  BTK_OLD_DOUBLE = 2,     // a double
  BTK_OLD_STRING = 3,     // a narrow string
  BTK_OLD_WSTRING = 4,    // a 16-bit string
  BTK_OLD_LONG = 5,       // an int (the C runtime's 32-bit long)
  BTK_OLD_PATH_DIR = 6,   // a narrow path (%pd)
  BTK_OLD_PATH_FILE = 7,  // a narrow path (%pf)
  BTK_OLD_INT64 = 8,      // a 64-bit integer
  BTK_OLD_POINTER = 9     // a pointer
};

typedef struct btk_old_spec_row {
  const char* text;         // the conversion text, matched without regard to case
  const char* replacement;  // what is handed to sprintf instead, or null
  int32_t kind;
} btk_old_spec_row;

enum { BTK_OLD_SPEC_ROWS = 38 };
extern const btk_old_spec_row btk_old_spec_table[BTK_OLD_SPEC_ROWS];

// The caller's callbacks, in this order; wide_to_narrow and char_length
// must be present, a null cut_precision or path_separators is skipped.
typedef struct btk_old_callbacks {
  // Writes the narrow form of a 16-bit text into destination (size bytes).
  void (*wide_to_narrow)(char* destination, const char16_t* text, int32_t size);
  // May shorten the converted text in place to fit the directive's
  // precision.
  void (*cut_precision)(const char* spec, char* text);
  // Rewrites a path's separators in place (1 for %pd, 0 for %pf).
  void (*path_separators)(char* text, int32_t directory);
  // The bytes of the narrow character at p (at least 1); max is 4.
  int32_t (*char_length)(const char* p, int32_t max);
} btk_old_callbacks;

// Formats into the next of the calling thread's nine ring slots. Without a
// destination returns the slot's text, valid until the thread's ninth
// following call. With one, copies the text into it and returns it: a size
// of 0 or more cuts the text at that length (the destination holds size + 1
// bytes), a negative size copies it whole. Null when a specification is
// invalid (reported through btk_abort: "Invalid printf specifier!") and the
// abort returns.
char* btk_old_vsprintf(char* destination, int32_t size, const char* format, const btk_old_callbacks* callbacks,
                       va_list args);

// The precision callback: cuts a narrow text at a character boundary so
// that it keeps within the precision of the directive's %.Ns.
void btk_old_cut_precision(const char* spec, char* text);

// Makes *cell (an xarray of bytes whose recorded capacity is given) hold at
// least needed + 1 bytes; 0 when needed is beyond the largest byte xarray
// (4,095,984), else 1.
int32_t btk_old_ensure_buf(char** cell, int32_t capacity, int64_t needed);

// The thread-exit release of a ring: its cell, or null.
void btk_old_ring_free(void* cell);

// Shortens a three-digit exponent whose first digit is 0 ("1.5e+005" to
// "1.5e+05") in a piece made for an 'e', 'E' or 'g' specification, putting
// back one space of the directive's width. Returns 1 when it cut.
int32_t btk_old_trim_exponent(const char* spec, char* piece);

#ifdef __cplusplus
}
#endif
