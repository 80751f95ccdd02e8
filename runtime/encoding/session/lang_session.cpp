// The session language, and the languages' kinds.
#include "runtime/encoding/language/lang_session.h"
#include "runtime/encoding/session/lang_custom.h"

#include <atomic>
#include <mutex>

#include "runtime/encoding/language/language_table.h"
#include "runtime/encoding/session/lang_session_start.h"
#include "runtime/encoding/strings/str_general.h"

namespace {

bool g_language_set = false;

// Threads that first read the language side by side run the start-up once:
// the others wait for it here rather than read a language it has only begun
// to set, or build its tables a second time. Recursive, because the
// start-up reads the language itself (g_starting) and gets what is set so
// far.
constinit std::recursive_mutex g_start_lock;
bool g_starting = false;           // under g_start_lock
std::atomic<bool> g_ready{false};  // set, and no start-up of the first read under way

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
  if (!g_ready.load(std::memory_order_acquire)) {
    std::lock_guard<std::recursive_mutex> hold(g_start_lock);
    if (g_starting) return session_language_id;
    if (!g_language_set) {
      g_starting = true;
      lang_session_start();
      g_starting = false;
    }
    g_ready.store(true, std::memory_order_release);
  }
  return session_language_id;
}

extern "C" int32_t lang_get_session_language_if_ready(void) {
  return btk_lang_start_complete ? session_language_id : -1;
}

extern "C" bool lang_is_custom_language(int32_t id) { return id == 6 || id == 11; }

extern "C" bool lang_is_multibyte_language(int32_t id) { return id == 1 || id == 6 || id == 8 || id == 9 || id == 10; }
