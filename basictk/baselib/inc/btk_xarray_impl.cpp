// Construction, destruction and the capacity rules of btkXArrayImpl.
#include "basictk/baselib/inc/btkxarray.h"

btkXArrayImpl::btkXArrayImpl(uint64_t size) : btkXArrayImpl(BTK_XARRAY_MIN_CAPACITY, size) {}

btkXArrayImpl::btkXArrayImpl(uint32_t wanted, uint64_t size)
    : element_size(size), capacity(wanted > BTK_XARRAY_MIN_CAPACITY ? wanted : BTK_XARRAY_MIN_CAPACITY) {
  // A failed allocation leaves data null; the first insertion tries again.
  if (element_size != 0 && capacity <= SIZE_MAX / element_size) data = allocate(capacity * element_size);
}

btkXArrayImpl::~btkXArrayImpl() {
  release(data);
  data = nullptr;
}

// Doubling starts from the present capacity: 130 needed elements take 64 to 128 and then 256,
// while a capacity of 100 becomes 200.
uint32_t btkXArrayImpl::CapacityFor(uint64_t needed) const {
  uint64_t c = capacity >= BTK_XARRAY_MIN_CAPACITY ? capacity : BTK_XARRAY_MIN_CAPACITY;
  while (c < needed) c *= 2;
  if (c > UINT32_MAX || (element_size != 0 && c > SIZE_MAX / element_size)) return 0;
  return static_cast<uint32_t>(c);
}

// Restarts at 64 whatever the present capacity is, so the result can exceed it: an array built for
// 100 and holding 90 gets 128. Both RemoveAt versions therefore act only on a smaller result.
uint32_t btkXArrayImpl::ShrunkCapacity() const {
  uint64_t c = BTK_XARRAY_MIN_CAPACITY;
  while (c < count) c *= 2;
  return static_cast<uint32_t>(c);
}

bool btkXArrayImpl::Inside(const void* p) const {
  const char* base = static_cast<const char*>(data);
  const char* q = static_cast<const char*>(p);
  return base != nullptr && q >= base && q < base + static_cast<uint64_t>(capacity) * element_size;
}
