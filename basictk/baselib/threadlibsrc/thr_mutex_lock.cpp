// Lock and unlock of thrMutex. While the mutex has not seen the
// multithreading flag on, both return at once. Otherwise the mutex is its
// critical section with the owner and the recursion count kept beside it.
#include "basictk/baselib/threadlibsrc/thr_internal.h"
#include "binding/startup/report/tk_abort.h"

// True when the mutex is to do real work; notes for good that it has seen
// the multithreading flag on.
static bool is_active(thrMutex* m) {
  if (!m->valid) return false;
  if (__atomic_load_n(&m->mt_seen, __ATOMIC_RELAXED)) return true;
  if (!thr_mt_active()) return false;
  __atomic_store_n(&m->mt_seen, true, __ATOMIC_RELAXED);
  return true;
}

void thrMutex::Lock() {
  if (!is_active(this)) return;
  uint32_t self = GetCurrentThreadId();
  // Only this thread can have stored its own id, so a relaxed read is enough.
  if (__atomic_load_n(&owner, __ATOMIC_RELAXED) == self) {
    if (kind == THR_MUTEX_RECURSIVE) {
      ++extra_locks;
      return;
    }
    // Going on when the abort hook cancels re-enters the (recursive)
    // section, which the unlocks then undo one by one.
    btk_abort(THR_MUTEX_MISUSE, THR_SOURCE, 280);
  }
  EnterCriticalSection(section);
  __atomic_store_n(&owner, self, __ATOMIC_RELAXED);
}

void thrMutex::Unlock() {
  if (!is_active(this)) return;
  uint32_t self = GetCurrentThreadId();
  if (__atomic_load_n(&owner, __ATOMIC_RELAXED) != self) {
    btk_abort(THR_MUTEX_MISUSE, THR_SOURCE, 280);
    // The hook cancelled the stop. Leaving a section that this thread does
    // not hold would end another thread's ownership; only a section this
    // thread entered (a cancelled double lock) is left.
    if (__atomic_load_n(&section->OwningThread, __ATOMIC_RELAXED) != self) return;
  }
  if (kind == THR_MUTEX_RECURSIVE && extra_locks > 0) {
    --extra_locks;
    return;
  }
  __atomic_store_n(&owner, 0u, __ATOMIC_RELAXED);
  LeaveCriticalSection(section);
}

thrMutexLock::thrMutexLock(thrMutex* m) : mutex(m) {
  if (mutex != nullptr) mutex->Lock();
}

thrMutexLock::~thrMutexLock() {
  if (mutex != nullptr) mutex->Unlock();
}
