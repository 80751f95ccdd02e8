// btkClassXArrayImpl::InsertAt: open the gap from the top down, then
// copy-construct the new elements into it.
#include "basictk/baselib/inc/btkxarray.h"

bool btkClassXArrayImpl::InsertAt(uint32_t index, const void* source, uint32_t n) {
  if (index > count) return false;
  if (n == 0) return true;
  // Elements of this very array are copied out first: the gap and the
  // growth below would move or destroy them.
  char* copies = nullptr;
  if (Inside(source)) {
    copies = static_cast<char*>(allocate(static_cast<uint64_t>(n) * element_size));
    if (copies == nullptr) return false;
    for (uint32_t k = 0; k < n; ++k)
      CopyElement(copies + static_cast<uint64_t>(k) * element_size,
                  static_cast<const char*>(source) + static_cast<uint64_t>(k) * element_size);
    source = copies;
  }
  bool ok = (data != nullptr && capacity >= static_cast<uint64_t>(count) + n) || Grow(n);
  if (ok) {
    for (uint32_t i = count; i > index; --i) {
      CopyElement(ElementAt(i - 1 + n), ElementAt(i - 1));
      DestroyElement(ElementAt(i - 1));
    }
    count += n;
    for (uint32_t k = 0; k < n; ++k)
      CopyElement(ElementAt(index + k), static_cast<const char*>(source) + static_cast<uint64_t>(k) * element_size);
  }
  if (copies != nullptr) {
    for (uint32_t k = 0; k < n; ++k) DestroyElement(copies + static_cast<uint64_t>(k) * element_size);
    release(copies);
  }
  return ok;
}
