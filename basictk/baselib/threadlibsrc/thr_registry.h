// A list of live objects of one kind, kept by pointer. The array is made at
// the first addition and freed at the last removal, so a module that unloads
// with no objects left leaves nothing behind. The caller holds the list's
// critical section around every call.
#pragma once

#include <new>

#include "basictk/baselib/inc/btkxarray.h"

// Out of memory the object still works; it is only not on the list.
template <typename T>
void thr_registry_add(btkXArray<T*>*& registry, T* object) {
  if (registry == nullptr) registry = new (std::nothrow) btkXArray<T*>();
  if (registry != nullptr) registry->Append(object);
}

template <typename T>
void thr_registry_remove(btkXArray<T*>*& registry, T* object) {
  if (registry == nullptr) return;
  for (uint32_t i = 0; i < registry->Count(); ++i) {
    if ((*registry)[i] == object) {
      registry->RemoveAt(i, 1);
      break;
    }
  }
  if (registry->Count() == 0) {
    delete registry;
    registry = nullptr;
  }
}
