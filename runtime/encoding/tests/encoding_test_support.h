// Helpers of the encoding tests: the start-up, a guard that lets a test
// change the start-up facts (running mode, native row, legacy row) and puts
// them back, and small text helpers.
#pragma once
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/unicode_init.h"

namespace enc_test {

// Gives encoding tests a known starting point and a way back to it. FactsGuard runs the start-up,
// saves the global facts, lets its setters change them and restores them in its destructor, so it
// must exist before a test's first change. Row 0 owns a cached converter, which is why drop_cached
// comes before each overwrite of that row. The text helpers turn bytes and units into forms that
// are easy to compare.
inline void start() { btk_unicode_init(); }

// Closes the converter cached in a row's slot.
inline void drop_cached(btk_encoding_id row) {
  UConverter* c = btk_encoding_table[row].cached;
  btk_encoding_table[row].cached = nullptr;
  if (c != nullptr) ucnv_close(c);
}

class FactsGuard {
 public:
  FactsGuard() {
    start();
    mode_ = btk_running_mode;
    state_ = btk_unicode_state;
    detected_ = btk_lang_detected;
    // Emptied before the copy, so that the saved row holds a null slot and restoring it cannot
    // bring back a closed converter.
    drop_cached(BTK_ENC_NATIVE);
    native_ = btk_encoding_table[BTK_ENC_NATIVE];
  }
  ~FactsGuard() {
    btk_running_mode = mode_;
    // Just these four fields are put back; a test that changes another field of the record must
    // restore it itself.
    btk_unicode_state.utf8_locale = state_.utf8_locale;
    btk_unicode_state.native_multibyte = state_.native_multibyte;
    btk_unicode_state.euro_byte = state_.euro_byte;
    btk_unicode_state.always_fallback = state_.always_fallback;
    btk_lang_detected = detected_;
    drop_cached(BTK_ENC_NATIVE);
    btk_encoding_table[BTK_ENC_NATIVE] = native_;
  }
  // A copy would restore the same globals a second time, at the end of its own lifetime.
  FactsGuard(const FactsGuard&) = delete;
  FactsGuard& operator=(const FactsGuard&) = delete;

  void legacy_mode(bool legacy) { btk_running_mode = legacy ? "Legacy" : "Unicode"; }

  // Makes row 0 the ICU converter `name`, not UTF-8.
  void native(const char* name, bool multibyte, uint8_t euro) {
    // The reset below wipes the slot, so a converter still in it would leak.
    drop_cached(BTK_ENC_NATIVE);
    btk_encoding_entry& row = btk_encoding_table[BTK_ENC_NATIVE];
    row = btk_encoding_entry{};
    row.icu_name = name;
    row.multibyte = multibyte;
    row.euro_byte = euro;
    row.fallback = 1;
    // The same facts are kept in the row and in the state record, and both must agree.
    btk_unicode_state.utf8_locale = 0;
    btk_unicode_state.native_multibyte = multibyte;
    btk_unicode_state.euro_byte = euro;
  }

  void utf8_native() {
    drop_cached(BTK_ENC_NATIVE);
    btk_encoding_entry& row = btk_encoding_table[BTK_ENC_NATIVE];
    row = btk_encoding_entry{};
    row.icu_name = "UTF8";
    row.unicode_form = 1;
    row.multibyte = 1;
    btk_unicode_state.utf8_locale = 1;
  }

  // Sets the row that btk_encoding_resolve returns for -1.
  void legacy_row(btk_encoding_id row, bool compatible) {
    btk_lang_detected.legacy_encoding = row;
    btk_lang_detected.compatible = compatible;
  }

 private:
  const char* mode_;
  btk_unicode_state_rec state_;
  btk_language_info detected_;
  btk_encoding_entry native_;
};

inline std::u16string units_of_bytes(const std::string& s) {
  std::u16string u;
  // The unsigned type stops sign extension: byte E9 becomes unit 00E9, not FFE9.
  for (unsigned char b : s) u.push_back(b);
  return u;
}

inline std::string hex(const std::string& s) {
  static const char digits[] = "0123456789ABCDEF";
  std::string h;
  for (unsigned char b : s) {
    if (!h.empty()) h += ' ';
    h += digits[b >> 4];
    h += digits[b & 15];
  }
  return h;
}

inline std::string hex(const std::u16string& s) {
  static const char digits[] = "0123456789ABCDEF";
  std::string h;
  for (char16_t u : s) {
    if (!h.empty()) h += ' ';
    // Takes the highest four bits first: 20AC gives 2, 0, A, C.
    for (int shift = 12; shift >= 0; shift -= 4) h += digits[(u >> shift) & 15];
  }
  return h;
}

}  // namespace enc_test
