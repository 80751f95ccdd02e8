// The start-up facts the mode dispatchers read at every call (internal to
// runtime/encoding/strings).
#pragma once
#include "runtime/encoding/converters/conv_state.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/language/unicode_state.h"

namespace btk_facts {

inline bool legacy() { return btk_running_mode_is_legacy(); }
inline bool utf8_locale() { return btk_unicode_state.utf8_locale != 0; }
inline bool compatible() { return btk_lang_detected.compatible != 0; }
inline btk_encoding_id legacy_row() { return btk_lang_detected.legacy_encoding; }

// The two bytes that read as U+20AC from a row: its euro byte, and 0xA4 in a
// single-byte row.
inline bool row_known(btk_encoding_id row) { return row >= 0 && row < BTK_ENCODING_ROWS; }
inline uint8_t euro1(btk_encoding_id row) { return row_known(row) ? btk_encoding_table[row].euro_byte : 0; }
inline uint8_t euro2(btk_encoding_id row) { return row_known(row) && !btk_encoding_table[row].multibyte ? 0xA4 : 0; }

inline btk_from_utf16_state from_state(btk_encoding_id row, int32_t mode, int32_t* loss, btk_encoding_id euro_row) {
  btk_from_utf16_state s{};
  s.icu_error = U_ZERO_ERROR;
  s.context.flag = loss;
  s.context.row = euro_row;
  s.mode = mode;
  s.row = row;
  return s;
}

inline btk_to_utf16_state to_state(btk_encoding_id row) {
  btk_to_utf16_state s{};
  s.icu_error = U_ZERO_ERROR;
  s.row = row;
  return s;
}

inline btk_transcode_state transcode_state(btk_encoding_id target, btk_encoding_id source, int32_t mode,
                                           int32_t* loss) {
  btk_transcode_state s{};
  s.icu_error = U_ZERO_ERROR;
  s.context.flag = loss;
  s.context.row = target;
  s.mode = mode;
  s.target_row = target;
  s.source_row = source;
  return s;
}

inline void clear(int32_t* loss) {
  if (loss != nullptr) *loss = 0;
}

}  // namespace btk_facts
