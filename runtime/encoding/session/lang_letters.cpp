// Small facts of particular languages: Hebrew letters, the Korean
// full-width space, the decimal text of a language id, and argument text of
// a Japanese session.
#include <stdio.h>
#include <string.h>

#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/session/lang_letters.h"
#include "runtime/encoding/strings/str_general.h"
#include "runtime/encoding/tables/jis_codes.h"

namespace {

// Answers language-specific questions from an id, a character code or the session language, and
// prepares text in two static buffers. A later call that fills the same buffer overwrites the
// earlier result, so callers must copy what they want to keep.
constexpr int32_t kHebrew = 12;
constexpr int32_t kKorean = 8;
constexpr int32_t kJapanese = 1;

char16_t g_id_text[16];
char g_argument_text[520];

}  // namespace

extern "C" bool lang_is_hebrew(int32_t id) { return id == kHebrew; }

extern "C" int32_t lang_is_hebrew_letter_byte(int32_t byte, int32_t kind) {
  if (byte < 0xE0 || byte > 0xFA) return 0;
  if (kind == 1 && lang_get_session_language() != kHebrew) return 0;
  return 1;
}

extern "C" int32_t lang_is_hebrew_letter(char16_t c) { return c >= 0x05D0 && c <= 0x05EA ? 1 : 0; }

extern "C" bool lang_is_korean_full_space(int32_t code, int32_t id) {
  // Masking ignores the high half, so a sign-extended 0xFFFFA1A1 matches as well.
  return id == kKorean && (static_cast<uint32_t>(code) & 0xFFFF) == 0xA1A1;
}

extern "C" const char16_t* lang_id_as_wide_text(uint32_t id) {
  char text[16];
  // The id is printed as signed: 0xFFFFFFFF gives "-1".
  snprintf(text, sizeof text, "%d", static_cast<int>(id));
  btk_str_to_wstr(g_id_text, text);
  return g_id_text;
}

extern "C" int32_t lang_convert_argument_text(const char* text, const char** result, int32_t* length, int32_t* count) {
  int32_t status = 0;
  const char* out = text;
  // -1 means no character count was made, in which case *length falls back to the byte count.
  int32_t characters = -1;
  if (text != nullptr && lang_get_session_language() == kJapanese) {
    status = btk_sjis_to_euc(text, sizeof g_argument_text, g_argument_text, &characters);
    out = g_argument_text;
  }
  const int32_t bytes = out != nullptr ? static_cast<int32_t>(strnlen(out, 0x7FFFFFFF)) : 0;
  if (result != nullptr) *result = out;
  if (count != nullptr) *count = bytes;
  // One two-byte EUC-JP character gives a *count of 2 and a *length of 1.
  if (length != nullptr) *length = characters >= 0 ? characters : bytes;
  return status;
}
