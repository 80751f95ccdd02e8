// The language checks of loading and saving a file: the file's language
// against the session's, and the C library's locale of a multibyte
// language.
#include <locale.h>

#include "binding/startup/services/tk_services.h"
#include "emu/crt/crt_locale.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/session/lang_file_language.h"
#include "runtime/encoding/session/lang_locale_names.h"
#include "runtime/encoding/session/lang_session_start.h"
#include "runtime/encoding/session/unicode_init_internal.h"

namespace {

int32_t g_file_language = -1;
int32_t g_save_keeps_session = 1;

// The common comparison: the C library's locale of a multibyte file
// language in an English session (its result), else a warning between two
// other languages. *session gets the session language it compared with, and
// *file the file language compared (the session's for an unknown id).
int32_t compare(int32_t given, const char* warning, int32_t* session, int32_t* file) {
  const int32_t s = lang_get_session_language();
  const int32_t f = lang_is_known_language(given) ? given : s;
  *session = s;
  *file = f;
  if (f == s) return 0;
  if (s == 0 && lang_is_multibyte_language(f)) {
    const int32_t taken = lang_set_c_library_locale(f);
    if (taken == 0) lang_reset_to_c();
    return taken;
  }
  if (s != 0 && f != 0) tk_console_printf("%s", warning);
  return 0;
}

}  // namespace

extern "C" int32_t lang_set_c_library_locale(int32_t id) {
  const char* name = nullptr;
  switch (id) {
    case 1: name = "japanese"; break;
    case 8: name = "korean"; break;
    case 9: name = "cht"; break;
    case 10: name = "chs"; break;
    case 6: break;
    default: return 0;
  }
  if (name != nullptr) {
    if (btk_locale_set_all(name) == nullptr) return 0;
    lang_set_session_language(id);
  }
  crt_setlocale(LC_NUMERIC, "C");
  return 1;
}

extern "C" int32_t lang_check_load_language(int32_t file_language) {
  int32_t s = 0, f = 0;
  return compare(file_language,
                 "Warning:: Loading a non-english file into another non-english session\n"
                 "Data integrity is not guaranteed\n",
                 &s, &f);
}

extern "C" int32_t lang_check_save_language(int32_t file_language) {
  int32_t s = 0, f = 0;
  const int32_t result = compare(file_language,
                                 "Warning:: A non-english file is saved under a non-english session\n"
                                 "Data integrity is not guaranteed\n",
                                 &s, &f);
  if (f != s && s != 0 && (file_language == 0 || g_save_keeps_session)) f = s;
  g_file_language = f;
  return result;
}

extern "C" int32_t lang_set_save_keeps_session(int32_t on) {
  const int32_t old = g_save_keeps_session;
  g_save_keeps_session = on;
  return old;
}

extern "C" int32_t lang_get_save_keeps_session(void) { return g_save_keeps_session; }

extern "C" int32_t lang_set_file_language(int32_t id) {
  const int32_t old = g_file_language;
  g_file_language = id;
  return old;
}

extern "C" int32_t lang_get_file_language(void) { return g_file_language; }
