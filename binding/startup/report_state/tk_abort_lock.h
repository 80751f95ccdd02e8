// The lock of the fatal stop's hook.
#pragma once
#include "basictk/baselib/threadlibsrc/threadlib.h"

// Guards the reading and filling of the hook. Constant-initialised; the
// static set-up registers it.
extern thrMutex btk_abort_mutex;
