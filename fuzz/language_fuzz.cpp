// Fuzz target of the locale and language names from the environment: the
// language start-up (lang_session_start) run again for each input over
// "PRO_LANG", "LANG", "ALLOW_UNSUPPORTED_LOCALE" and "CUSTOM_LOCALE_TEXT_DIR"
// set from the input through the port's putenv (which the start-up reads
// back through the port's getenv), and the name lookups behind it.
//
// Input: a byte saying which variables are set, then their values
// (PRO_LANG, LANG, the text directory), each up to a zero byte.
//
// Checked besides memory safety: every text the start-up keeps (the
// refused and the UTF locale name) is still readable after later
// start-ups; the session language is one the lookups know; the custom text
// directory fits its 32 bytes; every name lookup gives -2, -1 or a known id.
#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "fuzz/fuzz_support.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_session_start.h"
#include "runtime/encoding/session/lang_custom.h"
#include "runtime/encoding/session/lang_locale_names.h"

namespace {

using qev_fuzz::exact_copy;
using qev_fuzz::fail;
using qev_fuzz::Input;

enum { kProLang = 1, kLang = 2, kAllow = 4, kTextDir = 8 };

// Sets or removes one variable through the port ("NAME=" removes it).
void put(const char* name, bool set, const std::string& value) {
  std::string assignment = std::string(name) + "=" + (set ? value : std::string());
  std::unique_ptr<char[]> text = exact_copy(assignment);
  btk_putenv(text.get());
}

// Reads a kept text to its end, so that ASan sees a text that is gone.
size_t touch(const char* text) { return text != nullptr ? strlen(text) : 0; }

void check_id(int32_t id, const std::string& name) {
  if (id == -1 || id == -2) return;
  if (!lang_is_known_language(id)) fail("lang_id_of_locale_name gave an unknown id", name);
  if (lang_locale_name_of_id(id)[0] == '\0') fail("a known id without a name", std::to_string(id));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t flags = in.byte();
  const std::string pro_lang = in.text();
  const std::string lang = in.text();
  const std::string text_dir = in.text();

  put("PRO_LANG", flags & kProLang, pro_lang);
  put("LANG", flags & kLang, lang);
  put("ALLOW_UNSUPPORTED_LOCALE", flags & kAllow, "1");
  put("CUSTOM_LOCALE_TEXT_DIR", flags & kTextDir, text_dir);

  const int32_t id = lang_session_start();
  check_id(id, lang);
  const int32_t session = lang_get_session_language();
  if (session != lang_get_session_language_if_ready()) fail("session language not ready after the start-up");
  if (!lang_is_known_language(session)) fail("session language unknown", std::to_string(session));
  lang_get_code_page(-1);
  lang_canonical_name_of_id(session);
  touch(lang_get_refused_locale_name());
  touch(lang_get_utf_locale_name());

  char dir[32];
  memset(dir, 0x7F, sizeof dir);
  if (lang_get_custom_text_dir(dir) == 1 && memchr(dir, 0, sizeof dir) == nullptr)
    fail("custom text directory not terminated in 32 bytes");

  for (const std::string* name : {&pro_lang, &lang, &text_dir}) {
    std::unique_ptr<char[]> copy = exact_copy(*name);
    check_id(lang_id_of_locale_name(copy.get()), *name);
  }
  return 0;
}
