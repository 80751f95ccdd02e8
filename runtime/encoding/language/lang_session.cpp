// The session language, and the languages' kinds.
#include "runtime/encoding/language/lang_session.h"

#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/strings/str_general.h"

namespace {

bool g_language_set = false;

}  // namespace

// Set at the end of the language start-up.
bool btk_lang_start_complete = false;

extern "C" int32_t lang_set_session_language(int32_t id) {
  const int32_t previous = session_language_id;
  session_language_id = id;
  g_language_set = true;
  pro_set_euc_flag(id == 1);
  return previous;
}

extern "C" int32_t lang_get_session_language(void) {
  if (!g_language_set) lang_session_start();
  return session_language_id;
}

extern "C" int32_t lang_get_session_language_if_ready(void) {
  return btk_lang_start_complete ? session_language_id : -1;
}

extern "C" bool lang_is_custom_language(int32_t id) { return id == 6 || id == 11; }

extern "C" bool lang_is_multibyte_language(int32_t id) { return id == 1 || id == 6 || id == 8 || id == 9 || id == 10; }
