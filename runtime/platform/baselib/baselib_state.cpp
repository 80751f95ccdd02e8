// The exported process state of the base library and the platform names.
#include "runtime/platform/baselib/baselib.h"

// All flags clear until the static set-up reads the environment.
baselibState theCTState = {0, 0, 0, 0};

const char* const PRO_MACHINE_TYPE = "x86e_win64";
const char* const PRO_OS_TYPE = "WIN32";
