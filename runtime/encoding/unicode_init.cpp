// The encoding start-up, in the part that the conversions need so far: the
// base library, the language indexes, the detected record, row 0 named
// after the emulated ANSI code page, the converter lock, the always-fallback
// flag and the running mode. Locale detection, the C library's locale, the
// compatibility test and the code-page maps come with the rest of the
// start-up.
#include <stdio.h>
#include <stdlib.h>

#include "emu/win32/codepage.h"
#include "runtime/encoding/encoding_table.h"
#include "runtime/encoding/language_table.h"
#include "runtime/encoding/unicode_state.h"
#include "runtime/platform/baselib.h"

namespace {

// The native code page's byte for U+20AC: its one-byte form, else 0x80.
uint8_t euro_byte_of(UConverter* native) {
  const UChar euro = 0x20AC;
  char bytes[8];
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setFromUCallBack(native, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  const int32_t length = ucnv_fromUChars(native, bytes, sizeof bytes, &euro, 1, &status);
  return U_SUCCESS(status) && length == 1 ? static_cast<uint8_t>(bytes[0]) : 0x80;
}

}  // namespace

extern "C" int32_t btk_unicode_init(void) {
  btk_unicode_state_rec& s = btk_unicode_state;
  if (s.init_hook != btk_unicode_init) return s.init_hook();
  s.init_hook = btk_unicode_init_done;
  btk_baselib_init_hook();
  btk_lang_build_indexes();

  // English until the language detection is built.
  btk_lang_detected = btk_language_table[0];
  btk_lang_detected.compatible = 0;

  s.always_fallback = getenv("BTK_UNICODE_ALWAYS_USE_FALLBACK") != nullptr;

  const UINT code_page = GetACP();
  snprintf(s.native_name, sizeof s.native_name, "windows-%u", code_page);
  btk_encoding_entry& native = btk_encoding_table[BTK_ENC_NATIVE];
  native = btk_encoding_entry{};
  native.icu_name = s.native_name;
  s.utf8_locale = code_page == 65001;
  UErrorCode status = U_ZERO_ERROR;
  UConverter* probe = ucnv_open(s.native_name, &status);
  if (U_SUCCESS(status)) {
    s.native_multibyte = s.utf8_locale || ucnv_getMaxCharSize(probe) > 1;
    if (!s.utf8_locale) s.euro_byte = euro_byte_of(probe);
    ucnv_close(probe);
  }
  native.unicode_form = s.utf8_locale;
  native.multibyte = s.native_multibyte;
  native.euro_byte = s.euro_byte;
  // The native page does not count as the legacy encoding: fallback
  // mappings on, as for any incompatible native page.
  native.fallback = 1;

  static CRITICAL_SECTION lock;
  InitializeCriticalSection(&lock);
  s.converter_lock = &lock;

  btk_running_mode = getenv("BTK_UNICODE_DISABLED") != nullptr ? "Legacy" : "Unicode";
  s.status = 0;
  return 0;
}
