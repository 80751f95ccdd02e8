// Critical sections: a recursive pthread mutex with the holder and its
// recursion count beside it. The count lets a leave by a thread that does not
// hold the section be refused instead of unlocking someone else's section.
#include <pthread.h>

#include "emu/win32/core/kernel.h"

static DWORD holder_of(LPCRITICAL_SECTION section) { return __atomic_load_n(&section->OwningThread, __ATOMIC_RELAXED); }

static void take(LPCRITICAL_SECTION section, DWORD self) {
  if (section->RecursionCount++ == 0) __atomic_store_n(&section->OwningThread, self, __ATOMIC_RELAXED);
}

extern "C" void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&section->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  section->OwningThread = 0;
  section->RecursionCount = 0;
}

extern "C" void EnterCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutex_lock(&section->mutex);
  take(section, GetCurrentThreadId());
}

extern "C" BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  if (pthread_mutex_trylock(&section->mutex) != 0) return FALSE;
  take(section, GetCurrentThreadId());
  return TRUE;
}

extern "C" void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  // Only the holder may leave; its own id can only have been stored by
  // itself, so the relaxed read cannot mistake another thread for it.
  if (holder_of(section) != GetCurrentThreadId()) return;
  if (--section->RecursionCount == 0) __atomic_store_n(&section->OwningThread, 0u, __ATOMIC_RELAXED);
  pthread_mutex_unlock(&section->mutex);
}

extern "C" void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutex_destroy(&section->mutex);
  section->OwningThread = 0;
  section->RecursionCount = 0;
}
