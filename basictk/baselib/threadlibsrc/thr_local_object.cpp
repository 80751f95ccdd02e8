// Construction and destruction of thrLocalObject: handing out and taking
// back slot indexes of the shared TLS record.
#include "basictk/baselib/threadlibsrc/thr_internal.h"
#include "runtime/platform/baselib/btk_malloc.h"

thrLocalObject::thrLocalObject() {
  thr_local_registry_add(this);
  thrTlsRecord* r = thr_tls_record_get();
  // Without a record the object keeps no values: Get gives null, Set fails.
  if (r == nullptr) return;
  index_holder = &r->tls_index;
  shared = r;
  EnterCriticalSection(&r->section);
  ++r->live_objects;
  uint32_t n = r->free_indexes.Count();
  if (n == 0) {
    slot = r->high_water++;
  } else {
    // The most recently returned index.
    slot = r->free_indexes[n - 1];
    r->free_indexes.RemoveAt(n - 1, 1);
  }
  LeaveCriticalSection(&r->section);
}

thrLocalObject::thrLocalObject(uint32_t* own_index_holder) : index_holder(own_index_holder) {
  thr_local_registry_add(this);
}

// Takes the slot index back. The values that threads stored in the slot go
// with the object, so that the next object to take the index starts null on
// every thread instead of seeing a stale value.
static void return_slot(thrTlsRecord* r, int32_t slot) {
  EnterCriticalSection(&r->section);
  for (uint32_t t = 0; t < r->slot_arrays.Count(); ++t) {
    btkXArray<void*>* values = r->slot_arrays[t];
    if (static_cast<uint32_t>(slot) < values->Count()) (*values)[static_cast<uint32_t>(slot)] = nullptr;
  }
  --r->live_objects;
  if (r->live_objects == 0) {
    r->high_water = 0;
    r->free_indexes.Clear();
  } else if (slot == r->high_water - 1) {
    --r->high_water;
    // Returned indexes now at the top of the range fall away too.
    for (bool again = true; again;) {
      again = false;
      for (uint32_t i = 0; i < r->free_indexes.Count(); ++i) {
        if (r->free_indexes[i] == r->high_water - 1) {
          r->free_indexes.RemoveAt(i, 1);
          --r->high_water;
          again = true;
          break;
        }
      }
    }
  } else {
    r->free_indexes.Append(slot);
  }
  LeaveCriticalSection(&r->section);
}

thrLocalObject::~thrLocalObject() {
  if (shared == nullptr) {
    if (index_holder != nullptr) {
      thr_tls_slot_free(index_holder);
      btk_free(index_holder);
      index_holder = nullptr;
    }
  } else {
    return_slot(shared, slot);
  }
  thr_local_registry_remove(this);
}

thrLocalObject* thrLocalObject::AsLocalObject() { return static_cast<thrLocalObject*>(thr_as_self(this)); }

extern "C" thrLocalObject* thr_new_local_object(void) { return new thrLocalObject(); }
