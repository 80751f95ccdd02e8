// btkClassXArrayImpl construction and the block changes of class elements:
// a new block is filled by copy-construct and destroy, element by element,
// since a copy may have side effects (reference counts).
#include "basictk/baselib/inc/btkxarray.h"

btkClassXArrayImpl::btkClassXArrayImpl(uint64_t size) : btkXArrayImpl(size) {}

btkClassXArrayImpl::btkClassXArrayImpl(uint32_t wanted, uint64_t size) : btkXArrayImpl(wanted, size) {}

bool btkClassXArrayImpl::Rehouse(uint32_t new_capacity) {
  void* block = allocate(static_cast<uint64_t>(new_capacity) * element_size);
  if (block == nullptr) return false;
  char* to = static_cast<char*>(block);
  for (uint32_t i = 0; i < count; ++i) {
    CopyElement(to + static_cast<uint64_t>(i) * element_size, ElementAt(i));
    DestroyElement(ElementAt(i));
  }
  release(data);
  data = block;
  capacity = new_capacity;
  return true;
}

bool btkClassXArrayImpl::Grow(uint32_t n) {
  uint32_t c = CapacityFor(static_cast<uint64_t>(count) + n);
  if (c == 0) return false;
  if (data != nullptr && c == capacity) return true;
  return Rehouse(c);
}
