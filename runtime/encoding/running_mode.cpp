// The running mode, chosen once from the environment.
#include "runtime/encoding/running_mode.h"

#include <stdlib.h>

const char* btk_running_mode = "Unicode";
static int32_t g_started = 0;

extern "C" int32_t btk_unicode_init(void) {
  if (!g_started) {
    g_started = 1;
    if (getenv("BTK_UNICODE_DISABLED") != nullptr) btk_running_mode = "Legacy";
  }
  return 0;
}
