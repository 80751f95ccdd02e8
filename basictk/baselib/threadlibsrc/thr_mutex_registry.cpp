// The mutex registry: every constructed mutex, so that the mutexes a thread
// holds can be found and released (thr_release_thread_mutexes). The array
// lives from the first registration to the last removal. Its critical
// section lives as long as the process: deleting it while another thread
// waits to enter would pull the lock from under that thread.
#include "basictk/baselib/threadlibsrc/thr_internal.h"
#include "basictk/baselib/threadlibsrc/thr_registry.h"

static btkXArray<thrMutex*>* g_registry = nullptr;

CRITICAL_SECTION* thr_mutex_registry_section(void) {
  static CRITICAL_SECTION section;
  static bool ready = (InitializeCriticalSection(&section), true);
  (void)ready;
  return &section;
}

void thr_mutex_registry_add(thrMutex* mutex) {
  CRITICAL_SECTION* section = thr_mutex_registry_section();
  EnterCriticalSection(section);
  // Out of memory the mutex still works; it is only not found when its
  // thread's mutexes are released.
  thr_registry_add(g_registry, mutex);
  LeaveCriticalSection(section);
}

void thr_mutex_registry_remove(thrMutex* mutex) {
  CRITICAL_SECTION* section = thr_mutex_registry_section();
  EnterCriticalSection(section);
  thr_registry_remove(g_registry, mutex);
  LeaveCriticalSection(section);
}

extern "C" void thr_release_thread_mutexes(uint32_t thread_id) {
  btkXArray<thrMutex*> held;
  CRITICAL_SECTION* section = thr_mutex_registry_section();
  EnterCriticalSection(section);
  if (g_registry != nullptr) {
    for (uint32_t i = 0; i < g_registry->Count(); ++i) {
      thrMutex* m = (*g_registry)[i];
      if (__atomic_load_n(&m->owner, __ATOMIC_RELAXED) == thread_id) held.Append(m);
    }
  }
  LeaveCriticalSection(section);
  // One release each: a recursive mutex with extra locks stays held.
  for (uint32_t i = 0; i < held.Count(); ++i) held[i]->Unlock();
}
