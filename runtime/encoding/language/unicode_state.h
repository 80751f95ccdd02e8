// What the encoding start-up leaves for every later conversion: written
// once while the module loads, read afterwards without locks.
#pragma once
#include <stdint.h>

#include "emu/win32/core/kernel.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/language/language_table.h"

#ifdef __cplusplus
extern "C" {
#endif

// A code-page map entry: a C-library wide character and its byte sequence in
// the native code page (1 to 4 bytes, zero-padded).
typedef struct btk_mbcs_map_entry {
  uint16_t wide;
  uint8_t bytes[4];
} btk_mbcs_map_entry;

// A compatibility map entry: a C-library wide character and the Unicode
// code point it stands for. A 0 in a field takes the entry out of lookups
// on that field.
typedef struct btk_wc_map_entry {
  uint16_t wide;
  uint32_t code_point;
} btk_wc_map_entry;

typedef int32_t (*btk_unicode_init_fn)(void);

enum { BTK_CHAR_CLASSES = 12, BTK_CHAR_MAPS = 2 };

typedef struct btk_unicode_state_rec {
  int32_t status;                 // 33 until the start-up has run, 0 after
  btk_unicode_init_fn init_hook;  // a stop, btk_unicode_init (installed at load), then btk_unicode_init_done
  uint8_t utf8_locale;            // the native code page is UTF-8
  uint8_t native_multibyte;
  uint8_t always_fallback;  // BTK_UNICODE_ALWAYS_USE_FALLBACK was set
  uint8_t euro_byte;        // the native code page's byte for U+20AC
  char16_t wide_of_a4;      // the C library's wide char for byte 0xA4
  // The C runtime's wctype and wctrans handles (16-bit values) for alnum,
  // alpha, blank, cntrl, digit, graph, lower, print, punct, space, upper,
  // xdigit, and for toupper and tolower.
  uint16_t char_classes[BTK_CHAR_CLASSES];
  uint16_t char_maps[BTK_CHAR_MAPS];
  CRITICAL_SECTION* converter_lock;  // guards the converter cache slots
  uint32_t* tls_slot;                // last unbuffered tmpnam name per thread

  // Code-page maps (sorted by bytes and by wide), the legacy pair, and the
  // compatibility maps (sorted by code point and by wide).
  btk_mbcs_map_entry* cp_by_bytes;
  btk_mbcs_map_entry* cp_by_wide;
  int32_t cp_count;
  btk_mbcs_map_entry* legacy_cp_by_bytes;
  btk_mbcs_map_entry* legacy_cp_by_wide;
  int32_t legacy_cp_count;
  btk_wc_map_entry* compat_by_code_point;
  btk_wc_map_entry* compat_by_wide;
  int32_t compat_count;

  // Values of the start-up's status report.
  int32_t mismatch_count;
  uint8_t has_florin, has_mb_euro, has_wc_euro, has_uc_euro;
  int32_t fallback_wide_chars;
  int32_t extra_wide_chars;

  // Texts that the detected record and row 0 point into.
  char language[4];
  char country[4];
  char posix_name[56];
  char locale_name[128];
  char system_locale_name[128];
  char native_name[60];
} btk_unicode_state_rec;

extern btk_unicode_state_rec btk_unicode_state;

// The start-up status; the init hook after the start-up has run. Before
// the start-up is installed the hook stops (tk_service_missing).
int32_t btk_unicode_init_done(void);
// Makes the start-up (runtime/encoding/session's btk_unicode_init) the
// init hook, unless it has run already; runtime/memory/statics calls it at
// load, before anything converts text.
void btk_unicode_init_install(btk_unicode_init_fn init);

#ifdef __cplusplus
}
#endif
