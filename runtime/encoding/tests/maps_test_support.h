// A guard that builds the code-page and compatibility maps for a native
// code page of the test's choosing (the C library's locale, row 0 and the
// detected language record) and puts every start-up fact back afterwards.
#pragma once
#include <locale.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "emu/crt/crt_locale.h"
#include "runtime/encoding/session/cp_map_build_internal.h"
#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/tests/encoding_test_support.h"
#include "runtime/encoding/language/unicode_state.h"

namespace maps_test {

class MapsGuard {
 public:
  MapsGuard() {
    enc_test::start();
    state_ = btk_unicode_state;
    detected_ = btk_lang_detected;
    memcpy(table_, btk_encoding_table, sizeof table_);
    mode_ = btk_running_mode;
    const char* locale = crt_setlocale(LC_ALL, nullptr);
    locale_ = locale != nullptr ? locale : "C";
  }
  ~MapsGuard() {
    btk_cmap_release();
    enc_test::drop_cached(BTK_ENC_NATIVE);
    // Every row as it was, keeping the converters the cache holds now.
    for (int32_t row = 0; row < BTK_ENCODING_ROWS; ++row) {
      UConverter* cached = btk_encoding_table[row].cached;
      btk_encoding_table[row] = table_[row];
      btk_encoding_table[row].cached = row == BTK_ENC_NATIVE ? nullptr : cached;
    }
    btk_lang_detected = detected_;
    btk_running_mode = mode_;
    restore_locale();
    btk_unicode_state_rec& s = btk_unicode_state;
    s.utf8_locale = state_.utf8_locale;
    s.native_multibyte = state_.native_multibyte;
    s.euro_byte = state_.euro_byte;
    s.wide_of_a4 = state_.wide_of_a4;
    s.always_fallback = state_.always_fallback;
    if (!s.utf8_locale && state_.cp_count > 0) btk_cmap_build();
  }
  MapsGuard(const MapsGuard&) = delete;
  MapsGuard& operator=(const MapsGuard&) = delete;

  // Builds the maps for row 0 opened as `icu_name`, the C library in
  // `crt_locale` and the language record `record` (1-19, or 0 for a
  // language without a record).
  void build(const char* crt_locale, const char* icu_name, int32_t record, bool compatible = false) {
    ASSERT_NE(crt_setlocale(LC_ALL, crt_locale), nullptr) << crt_locale;
    enc_test::drop_cached(BTK_ENC_NATIVE);
    btk_encoding_entry& native = btk_encoding_table[BTK_ENC_NATIVE];
    native = btk_encoding_entry{};
    native.icu_name = icu_name;
    native.fallback = compatible ? 0 : 1;
    btk_unicode_state.utf8_locale = 0;
    if (record >= 1) {
      btk_lang_detected = btk_language_table[record - 1];
    } else {
      btk_lang_detected =
          btk_language_info{BTK_LANG_UNSUPPORTED_SB, "usascii", "en", 0, "en_US", crt_locale, 0, 0, 1, nullptr};
    }
    btk_lang_detected.compatible = compatible;
    btk_cmap_build();
    native.multibyte = btk_unicode_state.native_multibyte;
  }

 private:
  void restore_locale() {
    // A composite answer is set category by category.
    if (locale_.find('=') == std::string::npos) {
      crt_setlocale(LC_ALL, locale_.c_str());
      return;
    }
    size_t start = 0;
    while (start < locale_.size()) {
      size_t end = locale_.find(';', start);
      if (end == std::string::npos) end = locale_.size();
      const std::string part = locale_.substr(start, end - start);
      const size_t eq = part.find('=');
      const std::string name = part.substr(0, eq);
      const std::string value = part.substr(eq + 1);
      const int category = name == "LC_COLLATE"    ? LC_COLLATE
                           : name == "LC_CTYPE"    ? LC_CTYPE
                           : name == "LC_MONETARY" ? LC_MONETARY
                           : name == "LC_NUMERIC"  ? LC_NUMERIC
                                                   : LC_TIME;
      crt_setlocale(category, value.c_str());
      start = end + 1;
    }
  }

  btk_unicode_state_rec state_;
  btk_language_info detected_;
  btk_encoding_entry table_[BTK_ENCODING_ROWS];
  const char* mode_;
  std::string locale_;
};

}  // namespace maps_test
