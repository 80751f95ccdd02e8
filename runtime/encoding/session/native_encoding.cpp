// Steps 8 and 10 of the encoding start-up: row 0 named after the code page
// of the C library's locale, and the test whether that native code page
// counts as the legacy encoding of the language.
#include <stdio.h>
#include <string.h>
#include <unicode/ucnv.h>

#include "emu/win32/text/codepage.h"
#include "emu/crt/crt_locale.h"
#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/converters/uconv_cache.h"
#include "runtime/encoding/session/unicode_init_internal.h"
#include "runtime/encoding/language/unicode_state.h"

namespace {

// The code-page digits of the C library's answer: the text after its last
// '.' when that is a number. The emulated C library also answers code sets
// by name ("utf8") or without any; its locale's code page stands in then.
void code_page_digits(const char* system_name, char (&digits)[16]) {
  digits[0] = '\0';
  const char* dot = strrchr(system_name, '.');
  if (dot != nullptr && dot[1] != '\0' && strspn(dot + 1, "0123456789") == strlen(dot + 1) &&
      strlen(dot + 1) < sizeof digits) {
    snprintf(digits, sizeof digits, "%s", dot + 1);
    return;
  }
  const UINT code_page = crt_locale_code_page();
  if (code_page != 0) snprintf(digits, sizeof digits, "%u", code_page);
}

// The first alias of the converter's canonical name that holds "windows"
// and the digits; false when there is none.
bool windows_alias(UConverter* converter, const char* digits, char (&out)[60]) {
  UErrorCode status = U_ZERO_ERROR;
  const char* canonical = ucnv_getName(converter, &status);
  if (U_FAILURE(status)) return false;
  const uint16_t count = ucnv_countAliases(canonical, &status);
  for (uint16_t i = 0; U_SUCCESS(status) && i < count; ++i) {
    const char* alias = ucnv_getAlias(canonical, i, &status);
    if (U_FAILURE(status) || alias == nullptr || alias[0] == '\0') continue;
    if (strstr(alias, "windows") != nullptr && strstr(alias, digits) != nullptr) {
      snprintf(out, sizeof out, "%s", alias);
      return true;
    }
  }
  return false;
}

bool same_name(const char* alias, const char* name) { return name != nullptr && ucnv_compareNames(alias, name) == 0; }

}  // namespace

extern "C" void btk_startup_name_native(void) {
  btk_unicode_state_rec& s = btk_unicode_state;
  char digits[16];
  code_page_digits(s.system_locale_name, digits);
  // ICU's default converter is the system's code page; Debian's ICU fixes
  // its own default to UTF-8, so it is opened by the emulated system's name.
  char default_name[32];
  snprintf(default_name, sizeof default_name, "windows-%u", GetACP());
  UErrorCode status = U_ZERO_ERROR;
  UConverter* default_converter = ucnv_open(default_name, &status);
  const bool found = U_SUCCESS(status) && digits[0] != '\0' && windows_alias(default_converter, digits, s.native_name);
  if (default_converter != nullptr) ucnv_close(default_converter);
  if (!found) {
    if (digits[0] != '\0')
      snprintf(s.native_name, sizeof s.native_name, "windows-%s", digits);
    else
      snprintf(s.native_name, sizeof s.native_name, "%s", default_name);
  }
  btk_encoding_entry& native = btk_encoding_table[BTK_ENC_NATIVE];
  native = btk_encoding_entry{};
  native.icu_name = s.native_name;
}

extern "C" void btk_startup_compatibility(const btk_startup_work* work) {
  UConverter* converter = nullptr;
  UErrorCode status = U_ZERO_ERROR;
  if (!btk_uconv_open_cached(&converter, BTK_ENC_NATIVE, &status)) return;

  const btk_encoding_id legacy_id = btk_lang_detected.legacy_encoding;
  const btk_encoding_entry* legacy =
      work->record >= 1 && btk_encoding_row_valid(legacy_id) ? &btk_encoding_table[legacy_id] : nullptr;
  bool compatible = false;
  bool utf8 = false;
  const char* canonical = ucnv_getName(converter, &status);
  const uint16_t count = U_SUCCESS(status) ? ucnv_countAliases(canonical, &status) : 0;
  for (uint16_t i = 0; i < count; ++i) {
    UErrorCode alias_status = U_ZERO_ERROR;
    const char* alias = ucnv_getAlias(canonical, i, &alias_status);
    if (U_FAILURE(alias_status) || alias == nullptr) continue;
    if (legacy != nullptr && (same_name(alias, legacy->icu_name) || same_name(alias, legacy->alt_name)))
      compatible = true;
    if (same_name(alias, "UTF8")) utf8 = true;
  }
  btk_unicode_state.utf8_locale = utf8;

  btk_encoding_entry& native = btk_encoding_table[BTK_ENC_NATIVE];
  if (compatible) {
    btk_lang_detected.compatible = 1;
    ucnv_close(converter);
    // Row 0 stands for the legacy encoding from now on. Its cache slot stays
    // its own: one converter in two slots could be lent out twice.
    native = *legacy;
    native.cached = nullptr;
  } else {
    ucnv_setFallback(converter, true);
    native.fallback = 1;
    btk_uconv_give_back(converter, BTK_ENC_NATIVE);
  }
}
