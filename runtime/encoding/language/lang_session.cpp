// The session language, the flag of the Japanese session, and the
// languages' kinds.
#include "runtime/encoding/language/lang_session.h"

#include <atomic>
#include <mutex>

#include "runtime/encoding/language/lang_session_calls.h"
#include "runtime/encoding/language/language_table.h"

namespace {

bool g_language_set = false;
int32_t g_euc_flag = 0;

// Threads that first read the language side by side run the start-up once:
// the others wait for it here rather than read a language it has only begun
// to set, or build its tables a second time. Recursive, because the
// start-up reads the language itself (g_starting) and gets what is set so
// far.
constinit std::recursive_mutex g_start_lock;
bool g_starting = false;           // under g_start_lock
std::atomic<bool> g_ready{false};  // set, and no start-up of the first read under way

}  // namespace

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
      // Without the start-up installed the language stays unset, and the
      // next read tries again.
      int32_t (*const start)(void) = lang_session_calls_get()->session_start;
      if (start == nullptr) return session_language_id;
      g_starting = true;
      start();
      g_starting = false;
    }
    g_ready.store(true, std::memory_order_release);
  }
  return session_language_id;
}

extern "C" bool lang_is_multibyte_language(int32_t id) { return id == 1 || id == 6 || id == 8 || id == 9 || id == 10; }

extern "C" void pro_set_euc_flag(int32_t on) { g_euc_flag = on; }

extern "C" int32_t pro_get_euc_flag(void) { return g_euc_flag; }
