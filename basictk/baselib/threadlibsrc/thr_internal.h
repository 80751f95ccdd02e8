// State shared between the sources of the thread library only.
#pragma once
#include <stdint.h>

#include "basictk/baselib/inc/btkxarray.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"

// The multithreading flag and the main thread's id.
extern bool thr_mt_flag;
extern uint32_t thr_main_thread_id;

// The mutex registry: every registered mutex, under its own section.
CRITICAL_SECTION* thr_mutex_registry_section(void);
void thr_mutex_registry_add(thrMutex* mutex);
void thr_mutex_registry_remove(thrMutex* mutex);

// The local-object registry, handled like the mutex registry.
void thr_local_registry_add(thrLocalObject* object);
void thr_local_registry_remove(thrLocalObject* object);
CRITICAL_SECTION* thr_local_registry_section(void);

// The one TLS record behind every shared thread-local object: made by the
// first object and never freed.
struct thrTlsRecord {
  uint32_t tls_index;
  CRITICAL_SECTION section;
  int32_t high_water = 0;  // slot indexes handed out and not returned from the top
  int32_t live_objects = 0;
  btkXArray<int32_t> free_indexes;           // returned indexes, used as a stack
  btkXArray<btkXArray<void*>*> slot_arrays;  // every thread's slot array
};

// The record, made under the local-object registry's section when missing;
// null when it cannot be made.
thrTlsRecord* thr_tls_record_get(void);

// The misuse stop of lock and unlock.
#define THR_MUTEX_MISUSE "Thread can't lock non-recursive mutex twice or unlock non-locked mutex"
#define THR_SOURCE "threadlib"
