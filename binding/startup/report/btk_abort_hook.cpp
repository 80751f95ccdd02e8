// The abort hook: read from the environment under its lock until it is
// found, then kept. The lock is report_state's mutex, handed over at load.
#include "binding/startup/report/tk_abort.h"
#include "binding/startup/report/tk_env_pointer.h"

namespace {

btk_abort_hook_fn g_hook = nullptr;
void (*g_lock)(void) = nullptr;
void (*g_unlock)(void) = nullptr;

}  // namespace

extern "C" void btk_abort_set_lock(void (*lock)(void), void (*unlock)(void)) {
  g_lock = lock;
  g_unlock = unlock;
}

extern "C" int32_t btk_abort_lock_installed(void) { return g_lock != nullptr && g_unlock != nullptr ? 1 : 0; }

extern "C" btk_abort_hook_fn btk_abort_hook_get(void) {
  if (g_lock != nullptr) g_lock();
  if (g_hook == nullptr) g_hook = reinterpret_cast<btk_abort_hook_fn>(btk_env_pointer_get("ABORT_HOOK"));
  btk_abort_hook_fn hook = g_hook;
  if (g_unlock != nullptr) g_unlock();
  return hook;
}
