// The lock of the fatal stop's hook.
#pragma once
#include "basictk/baselib/threadlibsrc/threadlib.h"

// Guards the reading and filling of the hook. Constant-initialised; the
// static set-up registers it.
extern thrMutex btk_abort_mutex;

#ifdef __cplusplus
extern "C" {
#endif

// Lock and unlock btk_abort_mutex: handed to btk_abort_set_lock at load.
void btk_abort_lock(void);
void btk_abort_unlock(void);

#ifdef __cplusplus
}
#endif
