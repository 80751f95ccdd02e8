// The lock of the fatal stop's hook: a registered toolkit mutex, which
// binding/startup/report takes through the calls installed at load.
#include "binding/startup/report_state/tk_abort_lock.h"

#include "runtime/memory/setup/static_setup.h"

constinit thrMutex btk_abort_mutex
    __attribute__((init_priority(QEV_INIT_PRIORITY_CONSTANT))) (thrMutex::StaticInit{}, THR_MUTEX_NON_RECURSIVE);

extern "C" void btk_abort_lock(void) { btk_abort_mutex.Lock(); }

extern "C" void btk_abort_unlock(void) { btk_abort_mutex.Unlock(); }
