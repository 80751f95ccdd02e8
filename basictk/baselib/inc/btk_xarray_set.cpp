// btkXArrayImpl::SetAt, DestroyElements and Clear.
#include <string.h>

#include "basictk/baselib/inc/btkxarray.h"

bool btkXArrayImpl::SetAt(uint32_t index, const void* source) {
  if (index >= count) return false;
  memmove(ElementAt(index), source, element_size);
  return true;
}

// Plain elements need no destruction.
void btkXArrayImpl::DestroyElements() {}

void btkXArrayImpl::Clear() {
  // The class version walks up to count, so this has to run before count becomes 0.
  DestroyElements();
  count = 0;
  // A null block is retried even at capacity 64; on failure the array is still empty and keeps its
  // old capacity.
  if (capacity != BTK_XARRAY_MIN_CAPACITY || data == nullptr) {
    void* block = reallocate(data, BTK_XARRAY_MIN_CAPACITY * element_size);
    if (block != nullptr) {
      data = block;
      capacity = BTK_XARRAY_MIN_CAPACITY;
    }
  }
}
