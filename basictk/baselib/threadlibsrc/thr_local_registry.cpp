// The local-object registry and the one TLS record. The registry's array
// lives from the first object to the last; its section and the TLS record
// live as long as the process.
#include "basictk/baselib/threadlibsrc/thr_internal.h"
#include "basictk/baselib/threadlibsrc/thr_registry.h"

static btkXArray<thrLocalObject*>* g_registry = nullptr;
static thrTlsRecord* g_record = nullptr;

CRITICAL_SECTION* thr_local_registry_section(void) {
  static CRITICAL_SECTION section;
  static bool ready = (InitializeCriticalSection(&section), true);
  (void)ready;
  return &section;
}

void thr_local_registry_add(thrLocalObject* object) {
  CRITICAL_SECTION* section = thr_local_registry_section();
  EnterCriticalSection(section);
  thr_registry_add(g_registry, object);
  LeaveCriticalSection(section);
}

void thr_local_registry_remove(thrLocalObject* object) {
  CRITICAL_SECTION* section = thr_local_registry_section();
  EnterCriticalSection(section);
  thr_registry_remove(g_registry, object);
  LeaveCriticalSection(section);
}

// Made under the registry's section, so that two first objects on two
// threads cannot make two records.
thrTlsRecord* thr_tls_record_get(void) {
  CRITICAL_SECTION* section = thr_local_registry_section();
  EnterCriticalSection(section);
  if (g_record == nullptr) {
    thrTlsRecord* r = new (std::nothrow) thrTlsRecord();
    if (r != nullptr) {
      r->tls_index = TlsAlloc();
      if (r->tls_index == TLS_OUT_OF_INDEXES || r->free_indexes.data == nullptr || r->slot_arrays.data == nullptr) {
        if (r->tls_index != TLS_OUT_OF_INDEXES) TlsFree(r->tls_index);
        delete r;
      } else {
        InitializeCriticalSection(&r->section);
        g_record = r;
      }
    }
  }
  thrTlsRecord* record = g_record;
  LeaveCriticalSection(section);
  return record;
}

// Every thread's slot array goes with the record, and the TLS index is
// given back, so no thread keeps a pointer into a freed array.
void thr_tls_record_release(void) {
  CRITICAL_SECTION* section = thr_local_registry_section();
  EnterCriticalSection(section);
  thrTlsRecord* r = g_record;
  if (r != nullptr && r->live_objects == 0) {
    for (uint32_t t = 0; t < r->slot_arrays.Count(); ++t) delete r->slot_arrays[t];
    TlsFree(r->tls_index);
    DeleteCriticalSection(&r->section);
    delete r;
    g_record = nullptr;
  }
  LeaveCriticalSection(section);
}
