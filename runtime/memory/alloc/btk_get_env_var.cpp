// Yes/no lookup of an environment variable through the port.
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/alloc/btk_alloc.h"

extern "C" bool btk_get_env_var(const char* name, char** value) {
  char* found = tk_getenv(name);
  if (found == nullptr) return false;
  *value = found;
  return true;
}
