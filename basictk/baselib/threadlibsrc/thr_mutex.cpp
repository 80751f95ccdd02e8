// Construction and destruction of thrMutex and the library guard.
#include "basictk/baselib/threadlibsrc/thr_internal.h"
#include "runtime/platform/baselib/baselib.h"
#include "runtime/platform/baselib/btk_malloc.h"

thrMutex::thrMutex(int32_t mutex_kind) : kind(mutex_kind) { Register(); }

void thrMutex::Register() {
  extra_locks = 0;
  owner = 0;
  mt_seen = thr_mt_active();
  // The registry's storage comes from btk_malloc, whose hooks the base
  // library's start-up installs.
  baselib_start_hook();
  thr_mutex_registry_add(this);
  section = static_cast<CRITICAL_SECTION*>(btk_malloc(sizeof(CRITICAL_SECTION)));
  // Without a section the mutex stays invalid, so lock and unlock do nothing
  // rather than enter a missing section.
  if (section == nullptr) return;
  InitializeCriticalSection(section);
  valid = true;
}

thrMutex::~thrMutex() { Unregister(); }

void thrMutex::Unregister() {
  valid = false;
  thr_mutex_registry_remove(this);
  if (section != nullptr) {
    DeleteCriticalSection(section);
    btk_free(section);
    section = nullptr;
  }
}

thrMutex* thrMutex::AsMutex() { return static_cast<thrMutex*>(thr_as_self(this)); }

MT_LIBRARY_GUARD::MT_LIBRARY_GUARD() : thrMutex(THR_MUTEX_RECURSIVE) {}

MT_LIBRARY_GUARD::~MT_LIBRARY_GUARD() {}

extern "C" thrMutex* thr_new_mutex(void) {
  thrMutex* m = new thrMutex(THR_MUTEX_RECURSIVE);
  // Without its critical section the mutex would lock nothing.
  if (m != nullptr && m->section == nullptr) {
    delete m;
    return nullptr;
  }
  return m;
}
