// Packed EUC codes and wide characters of a multibyte session. The session
// language is read once, on the first call, and kept.
#include "emu/crt/crt_locale.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/strings/str_general.h"

namespace {

int32_t g_cached_language = -1;

bool multibyte_session() {
  if (g_cached_language == -1) g_cached_language = lang_get_session_language();
  return lang_is_multibyte_language(g_cached_language);
}

}  // namespace

extern "C" int32_t wc16towc32(char16_t* unit) {
  if (!multibyte_session()) return 1;
  char bytes[4];
  const int32_t n = pro_euc_code_to_bytes(bytes, *unit);
  bytes[n] = '\0';
  char16_t wide[4];
  strtows(wide, bytes);
  *unit = wide[0];
  return 1;
}

extern "C" int32_t pro_wchar_to_euc_code(char16_t* destination, char16_t character) {
  *destination = character;
  if (!multibyte_session()) return 1;
  unsigned char b[8] = {};
  const int n = crt_wctomb(reinterpret_cast<char*>(b), character);
  if (n < 0) return -1;
  if (b[0] < 0x80)
    *destination = b[0];
  else if (b[0] == 0x8E)
    *destination = b[1];
  else if (b[0] == 0x8F)
    *destination = static_cast<char16_t>((b[1] << 8) | (b[2] & 0x7F));
  else
    *destination = static_cast<char16_t>((b[0] << 8) | b[1]);
  return 1;
}
