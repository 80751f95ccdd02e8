// btkXArrayImpl::Grow: double the capacity until count + n elements fit.
#include "basictk/baselib/inc/btkxarray.h"

bool btkXArrayImpl::Grow(uint32_t n) {
  uint32_t c = CapacityFor(static_cast<uint64_t>(count) + n);
  if (c == 0) return false;
  if (data != nullptr && c == capacity) return true;
  // On failure the old block stays; realloc keeps it valid.
  void* block = reallocate(data, c * element_size);
  if (block == nullptr) return false;
  data = block;
  capacity = c;
  return true;
}
