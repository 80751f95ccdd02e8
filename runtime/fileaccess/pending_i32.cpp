// Least stand-in until its owner lands: the directory cache's trace switch.
#include <ctype.h>
#include <stdlib.h>

#include "runtime/fileaccess/pending_i32.h"

extern "C" int32_t pfa_dir_cache_debug_on(void) {
  static const int32_t on = [] {
    const char* value = getenv("___DIR_CACHE_DEBUG");
    return value != nullptr && tolower(static_cast<unsigned char>(value[0])) != 'f' ? 1 : 0;
  }();
  return on;
}
