// The running mode; the start-up sets it from the environment.
#include "runtime/encoding/language/running_mode.h"

const char* btk_running_mode = "Unicode";
