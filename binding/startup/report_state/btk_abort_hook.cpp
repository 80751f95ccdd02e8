// The abort hook: read from the environment under its mutex until it is
// found, then kept.
#include <stdio.h>
#include <unistd.h>

#include "binding/startup/report/tk_abort.h"
#include "binding/startup/report_state/tk_abort_lock.h"
#include "binding/startup/report_state/tk_env_pointer.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/setup/static_setup.h"

constinit thrMutex btk_abort_mutex
    __attribute__((init_priority(QEV_INIT_PRIORITY_CONSTANT))) (thrMutex::StaticInit{}, THR_MUTEX_NON_RECURSIVE);

static btk_abort_hook_fn g_hook = nullptr;

extern "C" void* btk_env_pointer_get(const char* name) {
  if (name == nullptr) return nullptr;
  char variable[256];
  int n = snprintf(variable, sizeof variable, "BTK_%s:%d", name, static_cast<int>(getpid()));
  // A name that does not fit names no variable: never look up a cut one.
  if (n < 0 || static_cast<size_t>(n) >= sizeof variable) return nullptr;
  // The port's lookup and the toolkit's own scanf, as every other reader of
  // the environment and of "%p" texts.
  const char* value = tk_getenv(variable);
  void* address = nullptr;
  if (value == nullptr || tk_sscanf(value, "%p", &address) != 1) return nullptr;
  return address;
}

extern "C" btk_abort_hook_fn btk_abort_hook_get(void) {
  btk_abort_mutex.Lock();
  if (g_hook == nullptr) g_hook = reinterpret_cast<btk_abort_hook_fn>(btk_env_pointer_get("ABORT_HOOK"));
  btk_abort_hook_fn hook = g_hook;
  btk_abort_mutex.Unlock();
  return hook;
}
