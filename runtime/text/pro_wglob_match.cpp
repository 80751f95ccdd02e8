// The glob match over 16-bit units.
#include "binding/startup/services/tk_services.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"
#include "runtime/text/pro_glob_internal.h"

// The trace prints both texts in the program's narrow form.
static void trace_units(const char* format, const char16_t* pattern, const char16_t* text) {
  char* narrow_pattern = nullptr;
  char* narrow_text = nullptr;
  btk_conv_wcs_to_mbs_alloc(&narrow_pattern, nullptr, pattern, -1);
  btk_conv_wcs_to_mbs_alloc(&narrow_text, nullptr, text, -1);
  // The format must take two strings, the pattern first. A copy that is still null prints as "?".
  tk_console_printf(format, narrow_pattern != nullptr ? narrow_pattern : "?",
                    narrow_text != nullptr ? narrow_text : "?");
  // Both copies belong to this function and must outlive the print call.
  memmgr_free(narrow_pattern);
  memmgr_free(narrow_text);
}

extern "C" int32_t pro_wglob_match(const char16_t* pattern, const char16_t* text, int32_t leading_dot) {
  // Nulls give 0 before a Matcher is built, so neither the matcher nor the trace sees one.
  if (pattern == nullptr || text == nullptr) return 0;
  return pro_glob::Matcher<char16_t>(pattern, text, trace_units).glob_match(leading_dot);
}

extern "C" int32_t pro_wglob_match_after_star(const char16_t* pattern, const char16_t* text) {
  if (pattern == nullptr || text == nullptr) return 0;
  // Enters the matcher at after_star instead of glob_match, so there is no leading_dot choice to
  // pass; the null rule and trace are those of pro_wglob_match.
  return pro_glob::Matcher<char16_t>(pattern, text, trace_units).after_star();
}
