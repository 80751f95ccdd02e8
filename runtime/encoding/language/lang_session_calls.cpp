// The table through which the session language calls the layers above it.
#include "runtime/encoding/language/lang_session_calls.h"

namespace {

constexpr lang_session_calls kUnset = {};

const lang_session_calls* g_calls = &kUnset;

}  // namespace

extern "C" void lang_session_calls_install(const lang_session_calls* calls) {
  g_calls = calls != nullptr ? calls : &kUnset;
}

extern "C" const lang_session_calls* lang_session_calls_get(void) { return g_calls; }
