// Steps 3 to 6 of the encoding start-up: the language of the process from
// "PRO_LANG", "LANG" or ICU's default locale, the C library's locale, and
// the language record that matches.
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unicode/uclean.h>
#include <unicode/uloc.h>

#include "emu/crt/crt_env.h"
#include "emu/crt/crt_locale.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/session/unicode_init_internal.h"
#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/strings/whole_string.h"
#include "runtime/platform/baselib/btk_malloc.h"

namespace {

// "LANG=<PRO_LANG>" as handed to the environment; the environment copies
// it, but the text is kept for the life of the process all the same.
char g_lang_assignment[64];

// The text, cut to the array's size when longer (as the records keep it).
template <size_t N>
void copy_text(char (&dst)[N], const char* src) {
  const size_t n = src != nullptr ? strnlen(src, N - 1) : 0;
  if (n > 0) memcpy(dst, src, n);
  dst[n] = '\0';
}

// The C library in "english" with C number formatting, else in "C"; its
// answer becomes the system-supplied name.
void set_english(btk_unicode_state_rec& s) {
  const char* answer = btk_locale_set_all("english");
  if (answer != nullptr) {
    copy_text(s.system_locale_name, answer);
    crt_setlocale(LC_NUMERIC, "C");
  } else {
    answer = crt_setlocale(LC_ALL, "C");
    copy_text(s.system_locale_name, answer != nullptr ? answer : "C");
  }
}

// setlocale(LC_ALL) with C number formatting after it; the answer is kept
// as the system-supplied name. False when the C library refuses the name.
bool set_locale(btk_unicode_state_rec& s, const char* name) {
  const char* answer = btk_locale_set_all(name);
  if (answer == nullptr) return false;
  copy_text(s.system_locale_name, answer);
  crt_setlocale(LC_NUMERIC, "C");
  return true;
}

bool in_list(const char* const* list, const char* code) {
  for (; list != nullptr && *list != nullptr; ++list)
    if (strcmp(*list, code) == 0) return true;
  return false;
}

// An English display name in UTF-8 (at most 63 bytes); false on failure.
bool display_utf8(const UChar* display, int32_t units, UErrorCode status, char (&out)[64]) {
  if (U_FAILURE(status) || units <= 0) return false;
  UChar text[129];
  const int32_t n = units < 128 ? units : 128;
  memcpy(text, display, static_cast<size_t>(n) * sizeof(UChar));
  text[n] = 0;
  const size_t written = btk_wcstombs_utf8(out, text, sizeof out - 1);
  if (written == static_cast<size_t>(-1)) return false;
  out[written] = '\0';
  return written > 0;
}

// A code that begins with the display name, letter case aside.
bool begins_with(const char* code, const char* display) { return strncasecmp(code, display, strlen(display)) == 0; }

// Step 4.4: a language code that is no ISO language may be a language's
// English name ("english", "Japanese" ...); the first ISO language whose
// display name begins the code replaces it.
bool resolve_language(char (&language)[64], const char* const* iso_languages) {
  if (in_list(iso_languages, language)) return true;
  const char* iso = btk_language_named_at_start(language);
  if (iso == nullptr) return false;
  copy_text(language, iso);
  return true;
}

// The country field of a locale name from its first '_' on. ICU of this
// generation gives only codes of two or three letters; an older ICU gave
// the whole field upper-cased ("UNITED STATES" of "_United States.1252"),
// which the display-name test below relies on, so that form stands in.
void country_field(const char* from_underscore, char (&country)[64]) {
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = uloc_getCountry(from_underscore, country, sizeof country, &status);
  if (U_SUCCESS(status) && n > 0 && n < static_cast<int32_t>(sizeof country)) {
    country[n] = '\0';
    return;
  }
  const char* p = from_underscore[0] == '_' ? from_underscore + 1 : from_underscore;
  size_t i = 0;
  for (; p[i] != '\0' && strchr("._-@", p[i]) == nullptr && i + 1 < sizeof country; ++i) {
    const char c = p[i];
    country[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  country[i] = '\0';
}

// Step 4.6: the country as an ISO code; false when none is found.
bool resolve_country(char (&country)[64], const char* system_name, const char* const* iso_countries) {
  const char* underscore = strchr(system_name, '_');
  const char* field = underscore != nullptr ? underscore : system_name;
  country_field(field, country);
  if (country[0] == '\0') return false;
  if (in_list(iso_countries, country)) return true;
  for (const char* const* iso = iso_countries; iso != nullptr && *iso != nullptr; ++iso) {
    char id[8];
    snprintf(id, sizeof id, "_%s", *iso);
    UChar display[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = uloc_getDisplayCountry(id, "en_US", display, 128, &status);
    char name[64];
    if (!display_utf8(display, n, status, name)) continue;
    if (begins_with(country, name) || strstr(field, name) != nullptr) {
      copy_text(country, *iso);
      return true;
    }
  }
  return false;
}

// Step 3: the language name; "PRO_LANG" goes into "LANG" when they differ.
void read_environment(btk_startup_work* work) {
  const char* lang = getenv("LANG");
  const char* pro_lang = getenv("PRO_LANG");
  work->lang_at_start = lang;
  work->pro_lang = pro_lang;
  if (pro_lang != nullptr && (lang == nullptr || strcmp(lang, pro_lang) != 0)) {
    if (lang != nullptr) {
      // The environment may drop the old text when LANG changes.
      const size_t size = strlen(lang) + 1;
      work->lang_copy = static_cast<char*>(btk_malloc(size));
      if (work->lang_copy != nullptr) {
        memcpy(work->lang_copy, lang, size);
        work->lang_at_start = work->lang_copy;
      }
    }
    snprintf(g_lang_assignment, sizeof g_lang_assignment - 1, "LANG=%s", pro_lang);
    _putenv(g_lang_assignment);
    work->name = pro_lang;
  } else {
    work->name = lang;
  }
}

// Step 4: a language name was given.
void detect_from_name(btk_startup_work* work, btk_unicode_state_rec& s) {
  const char* name = work->name;
  if (strcmp(name, "C") == 0) {
    set_english(s);
  } else if (!set_locale(s, name)) {
    work->rejected = true;
    copy_text(s.system_locale_name, name);
  }
  UErrorCode status = U_ZERO_ERROR;
  u_init(&status);
  const char* const* iso_languages = uloc_getISOLanguages();
  const char* const* iso_countries = uloc_getISOCountries();
  copy_text(s.locale_name, name);
  status = U_ZERO_ERROR;
  uloc_getLanguage(s.system_locale_name, work->language, sizeof work->language - 1, &status);
  if (U_FAILURE(status)) work->language[0] = '\0';

  if (!resolve_language(work->language, iso_languages)) {
    set_english(s);
    copy_text(work->language, "en");
    copy_text(work->country, "US");
    copy_text(work->posix, "en_US");
    status = U_ZERO_ERROR;
    uloc_setDefault("en_US", &status);
    return;
  }
  work->icu_known = true;
  if (!resolve_country(work->country, s.system_locale_name, iso_countries)) {
    const char* fallback = btk_locale_default_country(work->language);
    copy_text(work->country, fallback);
  }
  // At most 55 characters.
  const int written = work->country[0] != '\0'
                          ? snprintf(work->posix, sizeof work->posix, "%.27s_%.27s", work->language, work->country)
                          : snprintf(work->posix, sizeof work->posix, "%.55s", work->language);
  (void)written;
  work->record = btk_lang_find_record(work->posix, work->language);

  if (work->rejected) {
    if (work->record >= 1 && set_locale(s, btk_language_table[work->record - 1].crt_locale))
      work->rejected = false;
    else
      set_english(s);
    // The C library's locale is not ICU's: ICU needs no restart to see it,
    // and ICU is never torn down under the host.
  }
  status = U_ZERO_ERROR;
  uloc_setDefault(work->posix, &status);
}

// Step 5: no language name; ICU's default locale decides.
void detect_from_icu(btk_startup_work* work, btk_unicode_state_rec& s) {
  UErrorCode status = U_ZERO_ERROR;
  u_init(&status);
  const char* icu_default = uloc_getDefault();
  status = U_ZERO_ERROR;
  uloc_getLanguage(icu_default, work->language, sizeof work->language - 1, &status);
  if (U_FAILURE(status)) work->language[0] = '\0';
  status = U_ZERO_ERROR;
  uloc_getCountry(icu_default, work->country, sizeof work->country - 1, &status);
  if (U_FAILURE(status)) work->country[0] = '\0';
  char key[130];
  snprintf(key, sizeof key, "%s_%s", work->language, work->country);
  copy_text(work->posix, icu_default);
  work->icu_known = true;
  work->record = btk_lang_find_record(key, work->language);

  if (work->record >= 1) {
    const char* crt_name = btk_language_table[work->record - 1].crt_locale;
    if (set_locale(s, crt_name)) {
      copy_text(s.locale_name, crt_name);
      return;
    }
  } else {
    const char* crt_name = btk_locale_crt_name_of_icu(icu_default);
    if (crt_name != nullptr && set_locale(s, crt_name)) {
      copy_text(s.locale_name, crt_name);
      return;
    }
  }
  copy_text(s.locale_name, "C");
  set_english(s);
}

}  // namespace

extern "C" void btk_startup_detect_locale(btk_startup_work* work) {
  btk_unicode_state_rec& s = btk_unicode_state;
  read_environment(work);
  if (work->name != nullptr)
    detect_from_name(work, s);
  else
    detect_from_icu(work, s);

  copy_text(s.language, work->language);
  copy_text(s.country, work->country);
  copy_text(s.posix_name, work->posix);

  // Step 6: the detected record.
  if (work->record >= 1) {
    btk_lang_detected = btk_language_table[work->record - 1];
  } else {
    btk_lang_detected =
        btk_language_info{BTK_LANG_UNSUPPORTED_SB, "usascii", s.language, 0, nullptr, s.locale_name, 0, 0, 1, nullptr};
  }
  btk_lang_detected.posix = s.posix_name;
}
