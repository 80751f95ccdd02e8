// btkXArrayImpl::RemoveAt: close the gap, then shrink the capacity to the
// smallest 64 * 2^k that holds what is left.
#include <string.h>

#include "basictk/baselib/inc/btkxarray.h"

bool btkXArrayImpl::RemoveAt(uint32_t index, uint32_t n) {
  if (static_cast<uint64_t>(index) + n > count) return false;
  char* at = static_cast<char*>(ElementAt(index));
  memmove(at, at + static_cast<uint64_t>(n) * element_size, static_cast<uint64_t>(count - index - n) * element_size);
  count -= n;
  uint32_t c = ShrunkCapacity();
  if (c < capacity && data != nullptr) {
    // A failed shrink keeps the larger block, which is still valid.
    void* block = reallocate(data, c * element_size);
    if (block != nullptr) {
      data = block;
      capacity = c;
    }
  }
  return true;
}
