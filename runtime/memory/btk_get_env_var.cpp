// Yes/no lookup of an environment variable through the port.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/memory/btk_alloc.h"

extern "C" bool btk_get_env_var(const char* name, char** value) {
  char* found = btk_getenv(name);
  if (found == nullptr) return false;
  *value = found;
  return true;
}
