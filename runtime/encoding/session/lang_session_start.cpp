// The language start-up: the session language and the C library's locale
// from "PRO_LANG", else "LANG", else the user's default Windows language.
// It runs when the session language is read before anything has set it,
// and again when a language is forced or restarted.
#include <locale.h>
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/services/tk_services.h"
#include "emu/crt/crt_locale.h"
#include "emu/win32/text/codepage.h"
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/session/lang_session_start.h"
#include "runtime/encoding/session/lang_custom.h"
#include "runtime/encoding/session/lang_locale_names.h"
#include "runtime/encoding/session/unicode_init_internal.h"
#include "runtime/text/pro_case.h"
#include "runtime/text/pro_format.h"

// Set at the end of the language start-up.
bool btk_lang_start_complete = false;

namespace {

// Texts handed to the environment ("LANG=...", "PRO_LANG=...").
char g_lang_assignment[272];
char g_pro_lang_assignment[272];
char g_langid_name[64];
// Holds the pointer it was given, not a copy. No start-up clears it, so a refusal is still
// reported after a later start-up succeeds.
const char* g_refused_name = nullptr;
const char* g_utf_name = nullptr;
int32_t g_numeric_c = 1;
int32_t g_forced_c = 0;

// Matches a dot followed by UTF in either letter case, anywhere in the name: "en_US.utf8" matches,
// a bare "utf8" does not. The tests stop at the first mismatch, so none reads past the terminator.
bool holds_utf(const char* name) {
  for (const char* p = name; *p != '\0'; ++p) {
    if (p[0] == '.' && (p[1] == 'U' || p[1] == 'u') && (p[2] == 'T' || p[2] == 't') && (p[3] == 'F' || p[3] == 'f'))
      return true;
  }
  return false;
}

// Step 2: the locale name from the environment, or null.
const char* locale_name_from_environment() {
  const char* pro_lang = btk_getenv("PRO_LANG");
  if (pro_lang != nullptr) {
    // Only a blank name (-2) is turned down here, and LANG is tried next. An unknown name (-1)
    // goes on, because the C library may still accept it in take_locale_name.
    if (lang_id_of_locale_name(pro_lang) == -2) {
      pro_printf("WANRNING: PRO_LANG=%s is an invalid setting.\n", pro_lang);
    } else {
      snprintf(g_lang_assignment, sizeof g_lang_assignment, "LANG=%s", pro_lang);
      btk_putenv(g_lang_assignment);
      return pro_lang;
    }
  }
  const char* lang = btk_getenv("LANG");
  if (lang != nullptr) return lang;
  // The language id is looked up as text: 0x0409 (US English) gives "0x0409". Without a match no
  // name is returned and the session stays at language 0.
  snprintf(g_langid_name, sizeof g_langid_name, "0x%.4x", static_cast<unsigned>(GetUserDefaultLangID()));
  const int32_t id = lang_id_of_locale_name(g_langid_name);
  if (id == -1 || id == -2) return nullptr;
  const char* canonical = lang_canonical_name_of_id(id);
  snprintf(g_lang_assignment, sizeof g_lang_assignment, "LANG=%s", canonical);
  btk_putenv(g_lang_assignment);
  return canonical;
}

// Step 4: the session language and the C library's locale of a name.
int32_t take_locale_name(const char* name) {
  if (holds_utf(name)) {
    g_utf_name = name;
    lang_reset_to_c();
  }
  const int32_t id = lang_id_of_locale_name(name);
  const bool allow_unsupported = btk_getenv("ALLOW_UNSUPPORTED_LOCALE") != nullptr;
  // The table does not know the name, but the C library may. If it accepts it, or
  // ALLOW_UNSUPPORTED_LOCALE is set at all, the session gets the custom language.
  if (id == -1) {
    if (btk_locale_set_all(name) != nullptr || allow_unsupported) {
      lang_set_session_language(lang_custom_language_id());
    } else {
      g_refused_name = name;
      lang_reset_to_c();
    }
  } else if (id == -2 || g_forced_c) {
    lang_reset_to_c();
  } else {
    lang_set_session_language(id);
    // The language is already set when the C library is asked, so a refusal has to undo it, unless
    // unsupported locales are allowed.
    if (btk_locale_set_all(name) == nullptr && !allow_unsupported) {
      g_refused_name = name;
      lang_reset_to_c();
    }
  }
  // The lookup's id, not the session language: a name with id 9 that the C library refuses returns
  // 9 while the session is at 0.
  return id;
}

}  // namespace

extern "C" void lang_reset_to_c(void) {
  crt_setlocale(LC_ALL, "C");
  lang_set_session_language(0);
}

extern "C" int32_t lang_session_start(void) {
  lang_set_session_language(0);
  char default_name[64];
  const char* usascii = lang_locale_name_of_id(0);
  if (strlen(usascii) < sizeof default_name)
    pro_str_toupper(usascii, default_name);
  else
    default_name[0] = '\0';
  int32_t id = 0;
  const char* name = locale_name_from_environment();
  if (name == nullptr) {
    if (get_run_mode() != 0)
      tk_console_printf("\nWARNING: LANG environment is not set. Using default (%s).\n", default_name);
  } else {
    id = take_locale_name(name);
  }
  // Must follow take_locale_name, since setting LC_ALL also sets LC_NUMERIC and could bring back a
  // decimal comma.
  if (g_numeric_c) crt_setlocale(LC_NUMERIC, "C");
  btk_lang_start_complete = true;
  return id;
}

extern "C" int32_t lang_get_session_language_if_ready(void) {
  return btk_lang_start_complete ? session_language_id : -1;
}

extern "C" int32_t lang_restart_with_language(int32_t id) {
  const char* canonical = lang_canonical_name_of_id(id);
  // PRO_LANG has to change too, because locale_name_from_environment prefers it to LANG. Id 9
  // gives "PRO_LANG=cht".
  snprintf(g_pro_lang_assignment, sizeof g_pro_lang_assignment, "PRO_LANG=%s", canonical);
  btk_putenv(g_pro_lang_assignment);
  snprintf(g_lang_assignment, sizeof g_lang_assignment, "LANG=%s", canonical);
  btk_putenv(g_lang_assignment);
  return lang_session_start();
}

extern "C" int32_t lang_restart_english(void) { return lang_restart_with_language(0); }

extern "C" void lang_force_c_locale(void) {
  btk_putenv("LANG=C");
  btk_putenv("LC_ALL=C");
  btk_putenv("PRO_LANG=C");
  crt_setlocale(LC_ALL, "C");
  lang_set_session_language(0);
  // Cleared so that this start-up takes the name "C" in the ordinary way. Set to 1 afterwards, it
  // sends later names found in the table to lang_reset_to_c.
  g_forced_c = 0;
  g_numeric_c = 1;
  lang_session_start();
  g_forced_c = 1;
}

extern "C" const char* lang_get_refused_locale_name(void) { return g_refused_name; }

extern "C" const char* lang_get_utf_locale_name(void) { return g_utf_name; }

// Takes effect at the next start-up, as the current LC_NUMERIC is left alone; lang_force_c_locale
// switches it on again.
extern "C" void lang_set_numeric_c_off(void) { g_numeric_c = 0; }

extern "C" int32_t lang_get_numeric_c(void) { return g_numeric_c; }
