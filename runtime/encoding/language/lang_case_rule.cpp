// Upper and lower case of one wide character by the session's rule: ASCII
// always, the accented Latin-1 letters only where the text is known to be
// Latin-1 compatible. The decision is taken once per process.
#include <atomic>

#include "runtime/encoding/language/lang_case_rule.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/language/lang_session_calls.h"
#include "runtime/encoding/language/running_mode.h"

namespace {

// The session languages whose "Legacy" code page holds the Latin-1 letters:
// French, German, Italian, Spanish, Portuguese.
bool latin1_language(int32_t id) { return id == 2 || id == 3 || id == 5 || id == 7 || id == 19; }

// The C library's wide character for one byte. A byte the locale cannot
// convert on its own (a UTF-8 locale's lead byte) keeps its own value: wide
// characters are UTF-16 here, where the letter sits at the byte's value.
char16_t wide_of_byte(unsigned char byte) {
  int32_t (*const mbtowc)(char16_t*, const char*, size_t) = lang_session_calls_get()->mbtowc;
  const char text[2] = {(char)byte, 0};
  char16_t wide = 0;
  if (mbtowc == nullptr || mbtowc(&wide, text, 1) != 1) return byte;
  return wide;
}

btk_lang_case_rule take_decision() {
  btk_lang_case_rule r{};
  r.language = lang_get_session_language();
  if (!btk_running_mode_is_legacy()) {
    r.latin1 = 1;
    r.lower_first = 0xE0, r.lower_last = 0xFE, r.lower_skip = 0xF7;
    r.upper_first = 0xC0, r.upper_last = 0xDE, r.upper_skip = 0xD7;
  } else if (latin1_language(r.language)) {
    r.latin1 = 1;
    r.lower_first = wide_of_byte(0xE0), r.lower_last = wide_of_byte(0xFE), r.lower_skip = wide_of_byte(0xF7);
    r.upper_first = wide_of_byte(0xC0), r.upper_last = wide_of_byte(0xDE), r.upper_skip = wide_of_byte(0xD7);
  }
  return r;
}

}  // namespace

extern "C" const btk_lang_case_rule* btk_lang_case_rule_get(void) {
  // The decision is computed outside any lock: reading the session language
  // may run the language start-up, which may itself map case and so take
  // the decision first. The first decision published is the one kept.
  static btk_lang_case_rule rule;
  static std::atomic<int32_t> state{0};  // 0 open, 1 being published, 2 taken
  if (state.load(std::memory_order_acquire) == 2) return &rule;
  const btk_lang_case_rule taken = take_decision();
  int32_t open = 0;
  if (state.compare_exchange_strong(open, 1, std::memory_order_acq_rel)) {
    rule = taken;
    state.store(2, std::memory_order_release);
  }
  while (state.load(std::memory_order_acquire) != 2) {
  }
  return &rule;
}

extern "C" char16_t btk_lang_towupper(char16_t c) { return btk_lang_case_upper(btk_lang_case_rule_get(), c); }

extern "C" char16_t btk_lang_towlower(char16_t c) { return btk_lang_case_lower(btk_lang_case_rule_get(), c); }
