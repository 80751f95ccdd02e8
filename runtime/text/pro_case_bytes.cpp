// Case of single bytes: ASCII letters always, the accented Latin-1 letters
// only under the decision taken once per process.
#include <atomic>

#include "runtime/encoding/language/unicode_state.h"
#include "runtime/text/pro_case.h"

namespace {

// Session languages whose "Legacy" code page holds the Latin-1 letters at
// their Latin-1 positions: French, German, Italian, Spanish, Portuguese.
bool latin1_language(int32_t id) { return id == 2 || id == 3 || id == 5 || id == 7 || id == 19; }

// The decision: -1 until taken, then 0 or 1 for the rest of the process.
std::atomic<int32_t> g_latin1_on{-1};

}  // namespace

// In "Unicode" mode narrow text is UTF-8, whose bytes 0x80 and above are not
// letters; the session language is only read for "Legacy" mode. The running
// mode is known once the encoding start-up has read it from the environment,
// or once the host's start-up has switched to "Legacy" (there is no way
// back); a byte mapped before either starts the encoding layer first, so the
// decision never rests on the mode's initial value. Should the start-up
// itself map a byte's case, the answer is given for that call but not kept.
extern "C" int32_t pro_case_latin1_on(void) {
  int32_t on = g_latin1_on.load(std::memory_order_acquire);
  if (on >= 0) return on;
  if (!btk_running_mode_is_legacy() && btk_unicode_state.status != 0) btk_unicode_state.init_hook();
  const bool known = btk_running_mode_is_legacy() || btk_unicode_state.status == 0;
  on = btk_running_mode_is_legacy() && latin1_language(lang_get_session_language()) ? 1 : 0;
  if (!known) return on;
  int32_t undecided = -1;
  return g_latin1_on.compare_exchange_strong(undecided, on, std::memory_order_acq_rel) ? on : undecided;
}

extern "C" int32_t pro_toupper_char(int32_t byte) {
  const int32_t b = byte & 0xFF;
  if (b >= 'a' && b <= 'z') return b - 32;
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7 && pro_case_latin1_on()) return b - 32;
  return b;
}

extern "C" int32_t pro_tolower_char(int32_t byte) {
  const int32_t b = byte & 0xFF;
  if (b >= 'A' && b <= 'Z') return b + 32;
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7 && pro_case_latin1_on()) return b + 32;
  return b;
}

// Destination and source may be the same: each byte is read before it is
// written.
static char* convert_bytes(const char* source, char* destination, int32_t (*map)(int32_t)) {
  if (source == nullptr || destination == nullptr) return nullptr;
  size_t i = 0;
  for (; source[i] != '\0'; ++i) destination[i] = (char)map((unsigned char)source[i]);
  destination[i] = '\0';
  return destination + i;
}

extern "C" char* pro_str_toupper_bytes(const char* source, char* destination) {
  return convert_bytes(source, destination, pro_toupper_char);
}

extern "C" char* pro_str_tolower_bytes(const char* source, char* destination) {
  return convert_bytes(source, destination, pro_tolower_char);
}

extern "C" int32_t pro_str_has_high_byte(const char* text) {
  if (text == nullptr) return 0;
  for (const char* p = text; *p != '\0'; ++p)
    if ((unsigned char)*p >= 0x80) return 1;
  return 0;
}
