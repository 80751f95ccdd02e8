// Step 15 of the encoding start-up: the status report that
// BTK_UNICODE_PRINT_INIT_STATUS asks for, on standard output.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime/encoding/tables/encoding_table.h"
#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/session/unicode_init_internal.h"
#include "runtime/encoding/language/unicode_state.h"

namespace {

// The argument is bool, so int flags such as compatible or utf8_locale convert on the way in and
// any nonzero value prints as TRUE.
const char* yes_no(bool value) { return value ? "TRUE" : "FALSE"; }

// The range test comes before the table is indexed, so an id outside 0 to BTK_ENCODING_ROWS - 1
// prints "(none)", as does a row without an ICU name.
const char* row_name(btk_encoding_id row) {
  const char* name = row >= 0 && row < BTK_ENCODING_ROWS ? btk_encoding_table[row].icu_name : nullptr;
  return name != nullptr ? name : "(none)";
}

// Null means a record was found, and the caller then prints that record's name itself. A refusal
// by the C library is tested first, so icu_known counts only for names it accepted.
const char* language_line(const btk_startup_work* work) {
  if (work->record >= 1) return nullptr;
  if (work->rejected) return "language = invalid (neither OS nor ICU aware of it)";
  if (work->icu_known) return "language = generic (not supported officially)";
  return "language = unknown (but OS is aware of the language)";
}

}  // namespace

// Must run before btk_unicode_init frees work->lang_copy, since lang_at_start may point into it,
// and after the running mode is read, because the first line prints that mode.
extern "C" void btk_startup_report(const btk_startup_work* work) {
  const btk_unicode_state_rec& s = btk_unicode_state;
  printf("running mode = %s\n", btk_running_mode_is_legacy() ? "Legacy" : "Unicode");

  printf("env LANG = %s", work->lang_at_start != nullptr ? work->lang_at_start : "(not set)");
  const char* lang_now = getenv("LANG");
  // The arrow appears only when LANG now differs from the value at the start: "de" replaced by
  // "de_DE" would print "de --> de_DE". Comparing the text, not the pointers, keeps an unchanged
  // value from showing one.
  if (lang_now != nullptr && (work->lang_at_start == nullptr || strcmp(work->lang_at_start, lang_now) != 0))
    printf(" --> %s", lang_now);
  printf("\nenv PRO_LANG = %s\n", work->pro_lang != nullptr ? work->pro_lang : "(not set)");

  const char* line = language_line(work);
  // Record ids start at 1 and the table at 0, so record 3 reads entry 2. A null line guarantees
  // record >= 1, which keeps the index from going negative.
  if (line == nullptr)
    printf("language = %s (supported by ZIV)", btk_language_table[work->record - 1].name);
  else
    printf("%s", line);
  printf("%s\n", s.native_multibyte ? ", multibyte" : "");

  printf("native encoding = %s\n", row_name(BTK_ENC_NATIVE));
  printf("is compatible to ZIV-assumed native (%s) = %s\n", row_name(btk_lang_detected.native_encoding),
         yes_no(btk_lang_detected.compatible));
  printf("legacy ZIV encoding = %s\n", row_name(btk_lang_detected.legacy_encoding));
  // In a UTF-8 locale the start-up does not call btk_cmap_build, so these map figures are left
  // out.
  if (!s.utf8_locale) {
    printf("ICU-to-OS compatible charset size = %d (%d)\n", s.cp_count, 1 - s.mismatch_count);
    printf("==> has Florin = %s\n", yes_no(s.has_florin));
    printf("==> has mbEuro = %s\n", yes_no(s.has_mb_euro));
    printf("==> has wcEuro = %s\n", yes_no(false));
    printf("==> has ucEuro = %s\n", yes_no(s.has_uc_euro));
  }
  printf("detected locale = %s\n", s.locale_name);
  printf("system supplied name for locale = %s\n", s.system_locale_name);
  printf("POSIX name for locale = %s\n", s.posix_name);
  printf("is Unicode locale = %s\n", yes_no(s.utf8_locale));
  const bool on_demand = btk_encoding_table[BTK_ENC_NATIVE].fallback != 0;
  // The always setting wins the suffix when both hold; with only a nonzero fallback in row 0 the
  // line ends "TRUE (on-demand)".
  printf("fallback conversion = %s%s\n", yes_no(s.always_fallback || on_demand),
         s.always_fallback ? " (always)" : (on_demand ? " (on-demand)" : ""));
  printf("fallback wide chars = %d\n", s.fallback_wide_chars);
  printf("extra wide chars = %d\n", s.extra_wide_chars);
  // Pushes the report out during start-up instead of leaving it in the stdio buffer until later
  // output or exit.
  fflush(stdout);
}
