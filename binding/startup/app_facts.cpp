// The application's facts as the toolkit keeps them, its end, and the
// entries of a toolkit mode that this library does not serve.
#include <string.h>

#include "binding/api/tk_bindings.h"
#include "binding/startup/tk_local_api.h"
#include "binding/startup/tk_startup.h"
#include "binding/startup/tk_text.h"
#include "runtime/platform/console/nt_printf.h"

namespace {

constexpr int32_t kBadInputs = -2;
constexpr int32_t kBadContext = -8;

// The stored narrow text widened into the buffer; an empty one before
// start-up stored any.
int32_t widen(char16_t* buffer, const char* text) {
  if (buffer == nullptr) return kBadInputs;
  ProTextWiden(buffer, text != nullptr ? text : "");
  return 0;
}

// The fixed line needs no formatting: it goes to the console as it is.
int32_t not_supported(const char* line) {
  nt_printf("%s", line);
  return static_cast<int32_t>(strlen(line));
}

}  // namespace

extern "C" int32_t ProApplicationPathGet(char16_t* buffer) { return widen(buffer, tk_app_path); }

extern "C" int32_t ProApplicationTextdirGet(char16_t* buffer) { return widen(buffer, tk_text_root); }

extern "C" int32_t ProApplicationEnd(void) { return pro_term_plus(tk_app_id); }

extern "C" int32_t ProToolkitMain(int32_t, char**) {
  return not_supported("function ProToolkitMain is not supported\n");
}

extern "C" int32_t ProZediStart(char*, char**) {
  not_supported("function ProZediStart is not supported\n");
  return kBadContext;
}

extern "C" int32_t ProEventProcess(void) { return not_supported("function ProEventProcess is not supported\n"); }
