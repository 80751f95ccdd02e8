// The current process id.
#include <unistd.h>

#include "runtime/platform/process/pfu_process.h"

extern "C" int32_t pro_getpid(void) { return static_cast<int32_t>(getpid()); }
