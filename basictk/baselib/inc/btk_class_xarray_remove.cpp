// btkClassXArrayImpl::RemoveAt: destroy the run, move the rest down one by
// one, then shrink as plain arrays do.
#include "basictk/baselib/inc/btkxarray.h"

bool btkClassXArrayImpl::RemoveAt(uint32_t index, uint32_t n) {
  if (static_cast<uint64_t>(index) + n > count) return false;
  // Nothing to remove; moving each element onto itself would copy an object
  // over its own live storage.
  if (n == 0) return true;
  for (uint32_t k = 0; k < n; ++k) DestroyElement(ElementAt(index + k));
  for (uint32_t i = index + n; i < count; ++i) {
    CopyElement(ElementAt(i - n), ElementAt(i));
    DestroyElement(ElementAt(i));
  }
  count -= n;
  uint32_t c = ShrunkCapacity();
  // A failed shrink keeps the larger block, which is still valid.
  if (c < capacity && data != nullptr) Rehouse(c);
  return true;
}
