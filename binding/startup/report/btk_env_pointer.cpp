// Addresses handed down through the environment, read with the port's
// lookup and the toolkit's own scanf (through the services table).
#include <stdio.h>
#include <unistd.h>

#include "binding/startup/report/tk_env_pointer.h"
#include "binding/startup/services/tk_services.h"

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
