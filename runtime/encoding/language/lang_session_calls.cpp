// The table through which the session language calls the layers above it.
#include "runtime/encoding/language/lang_session_calls.h"

#include "binding/startup/report/tk_abort.h"

namespace {

// Until the static set-up installs the table each entry stops, naming
// itself: an unset language or an unconverted byte would pass for real
// answers.
int32_t no_session_start(void) { tk_service_missing("lang_session_calls.session_start"); }

int32_t no_mbtowc(char16_t*, const char*, size_t) { tk_service_missing("lang_session_calls.mbtowc"); }

constexpr lang_session_calls kUnset = {.session_start = no_session_start, .mbtowc = no_mbtowc};

const lang_session_calls* g_calls = &kUnset;

}  // namespace

extern "C" void lang_session_calls_install(const lang_session_calls* calls) {
  g_calls = calls != nullptr ? calls : &kUnset;
}

extern "C" const lang_session_calls* lang_session_calls_get(void) { return g_calls; }

extern "C" int32_t lang_session_calls_installed(void) { return g_calls != &kUnset ? 1 : 0; }
