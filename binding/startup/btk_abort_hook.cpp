// The abort hook: read from the environment until it is found, then kept.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "binding/startup/tk_abort.h"

static btk_abort_hook_fn g_hook = nullptr;

extern "C" void* btk_env_pointer_get(const char* name) {
  char variable[256];
  snprintf(variable, sizeof variable, "BTK_%s:%d", name, static_cast<int>(getpid()));
  const char* value = getenv(variable);
  void* address = nullptr;
  if (value == nullptr || sscanf(value, "%p", &address) != 1) return nullptr;
  return address;
}

extern "C" btk_abort_hook_fn btk_abort_hook_get(void) {
  if (g_hook == nullptr) g_hook = reinterpret_cast<btk_abort_hook_fn>(btk_env_pointer_get("ABORT_HOOK"));
  return g_hook;
}
