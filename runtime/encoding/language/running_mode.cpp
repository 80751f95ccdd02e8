// The running mode; the start-up sets it from the environment.
#include "runtime/encoding/language/running_mode.h"

#include <stdlib.h>

const char* btk_running_mode = "Unicode";

extern "C" void btk_running_mode_set(int32_t legacy) { btk_running_mode = legacy != 0 ? "Legacy" : "Unicode"; }

extern "C" void btk_running_mode_from_environment(void) {
  btk_running_mode_set(getenv("BTK_UNICODE_DISABLED") != nullptr ? 1 : 0);
}
