// The table of encodings: one row per encoding the runtime converts, indexed
// by its encoding id. Row 0 is the native code page, named at start-up; the
// rows of the Unicode forms double as the byte-order-mark kinds.
#pragma once
#include <stdint.h>
#include <unicode/ucnv.h>

#include "runtime/encoding/tables/jis_codes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t btk_encoding_id;

enum {
  BTK_ENCODING_ROWS = 63,

  // Ids that stand for a row: -4 the native row 0, -1 the legacy encoding of
  // the language detected at start-up, -2 the encoding of the program's
  // narrow strings (the legacy one in "Legacy" mode, UTF8 in "Unicode" mode).
  BTK_ENC_NATIVE_ID = -4,
  BTK_ENC_PROGRAM_ID = -2,
  BTK_ENC_LEGACY_ID = -1,

  BTK_ENC_NATIVE = 0,
  BTK_ENC_UTF8 = 1,
  BTK_ENC_UTF16LE = 2,
  BTK_ENC_UTF16BE = 3,
  BTK_ENC_UTF32LE = 4,
  BTK_ENC_UTF32BE = 5,
  BTK_ENC_ISO8859_1 = 11,
  BTK_ENC_ISO8859_8 = 18,
  BTK_ENC_ISO8859_15 = 25,
  BTK_ENC_CP874 = 30,
  BTK_ENC_CP1250 = 35,
  BTK_ENC_CP1251 = 36,
  BTK_ENC_CP1252 = 37,
  BTK_ENC_CP1253 = 38,
  BTK_ENC_CP1254 = 39,
  BTK_ENC_GB2312 = 45,
  BTK_ENC_BIG5 = 46,
  BTK_ENC_SJIS = 47,
  BTK_ENC_EUC_KR = 48,
  BTK_ENC_EUC_JP = 49,
  BTK_ENC_EUC_JP_IBM = 50,
  BTK_ENC_GBK = 51,
  BTK_ENC_KOI8R = 55,
  BTK_ENC_ISO2022JP = 60,
  BTK_ENC_ISO2022JP1 = 61,
  BTK_ENC_ISO2022JP2 = 62,
};

typedef struct btk_encoding_entry {
  // Name for ucnv_open; null marks an empty row.
  const char* icu_name;
  // A second name that counts as the same encoding in the start-up's
  // compatibility test, or null.
  const char* alt_name;
  // The idle converter of the row, lent out by the converter cache under
  // the converter lock.
  UConverter* cached;
  uint8_t unicode_form;
  uint8_t multibyte;
  // Converters keep ICU's own callbacks and whole strings go to them in one
  // piece (the ISO-2022-JP rows).
  uint8_t stateful;
  // The single byte that stands for U+20AC, 0 for none.
  uint8_t euro_byte;
  // Converters are opened with ICU fallback mappings on.
  uint8_t fallback;
} btk_encoding_entry;

extern btk_encoding_entry btk_encoding_table[BTK_ENCODING_ROWS];

// True for an id of a row that names an encoding.
static inline int btk_encoding_row_valid(btk_encoding_id row) {
  return row >= 0 && row < BTK_ENCODING_ROWS && btk_encoding_table[row].icu_name != 0;
}

#ifdef __cplusplus
}
#endif
