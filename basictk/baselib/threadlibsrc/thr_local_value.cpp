// Get and Set of thrLocalObject. A shared object's value lives in the
// calling thread's slot array (that thread's TLS value) at the object's slot
// index. The arrays grow under the record's section, since a destroyed
// object clears its slot in every thread's array.
#include "basictk/baselib/threadlibsrc/thr_internal.h"

void* thrLocalObject::Get() {
  if (shared == nullptr) return index_holder != nullptr ? TlsGetValue(*index_holder) : nullptr;
  auto* values = static_cast<btkXArray<void*>*>(TlsGetValue(shared->tls_index));
  if (values == nullptr || static_cast<uint32_t>(slot) >= values->Count()) return nullptr;
  return (*values)[static_cast<uint32_t>(slot)];
}

// The calling thread's slot array, made and recorded on first use.
static btkXArray<void*>* thread_values(thrTlsRecord* r, int32_t slot) {
  auto* values = static_cast<btkXArray<void*>*>(TlsGetValue(r->tls_index));
  if (values != nullptr) return values;
  values = new (std::nothrow) btkXArray<void*>(static_cast<uint32_t>(slot) + 1);
  if (values == nullptr) return nullptr;
  EnterCriticalSection(&r->section);
  bool kept = values->data != nullptr && r->slot_arrays.Append(values);
  LeaveCriticalSection(&r->section);
  if (!kept || !TlsSetValue(r->tls_index, values)) {
    if (kept) {
      EnterCriticalSection(&r->section);
      r->slot_arrays.RemoveAt(r->slot_arrays.Count() - 1, 1);
      LeaveCriticalSection(&r->section);
    }
    delete values;
    return nullptr;
  }
  return values;
}

bool thrLocalObject::Set(void* value) {
  if (shared == nullptr) return index_holder != nullptr && TlsSetValue(*index_holder, value);
  btkXArray<void*>* values = thread_values(shared, slot);
  if (values == nullptr) return false;
  uint32_t at = static_cast<uint32_t>(slot);
  if (at >= values->Count()) {
    void* none = nullptr;
    EnterCriticalSection(&shared->section);
    bool ok = true;
    while (ok && values->Count() <= at) ok = values->Append(none);
    LeaveCriticalSection(&shared->section);
    if (!ok) return false;
  }
  (*values)[at] = value;
  return true;
}

extern "C" void thr_local_object_set(thrLocalObject* object, void* value) {
  if (object != nullptr) object->Set(value);
}
