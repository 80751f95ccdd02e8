// The glob match over narrow text, and the trace switch it shares with the
// wide form.
#include "binding/startup/services/tk_services.h"
#include "runtime/text/pro_glob_internal.h"

int32_t pro_glob_trace = 0;

static void trace_bytes(const char* format, const char* pattern, const char* text) {
  tk_console_printf(format, pattern, text);
}

extern "C" int32_t pro_glob_match(const char* pattern, const char* text, int32_t leading_dot) {
  if (pattern == nullptr || text == nullptr) return 0;
  return pro_glob::Matcher<char>(pattern, text, trace_bytes).glob_match(leading_dot);
}

extern "C" int32_t pro_glob_match_after_star(const char* pattern, const char* text) {
  if (pattern == nullptr || text == nullptr) return 0;
  return pro_glob::Matcher<char>(pattern, text, trace_bytes).after_star();
}
