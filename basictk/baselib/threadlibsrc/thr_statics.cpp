// The lock around the creation of thread-safe statics.
#include "basictk/baselib/threadlibsrc/thr_internal.h"
#include "runtime/memory/setup/static_setup.h"

// Constant-initialised, so that it is usable (as a lock that does nothing)
// before any initialiser has run; the static set-up registers it at load.
constinit thrMutex thr_statics_mutex
    __attribute__((init_priority(QEV_INIT_PRIORITY_CONSTANT))) (thrMutex::StaticInit{}, THR_MUTEX_NON_RECURSIVE);

extern "C" void thr_statics_lock(void) { thr_statics_mutex.Lock(); }

extern "C" void thr_statics_unlock(void) { thr_statics_mutex.Unlock(); }
