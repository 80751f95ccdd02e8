// btkClassXArrayImpl::SetAt and DestroyElements.
#include "basictk/baselib/inc/btkxarray.h"

bool btkClassXArrayImpl::SetAt(uint32_t index, const void* source) {
  if (index >= count) return false;
  void* at = ElementAt(index);
  // Setting an element to itself must not destroy the source first.
  if (source == at) return true;
  DestroyElement(at);
  CopyElement(at, source);
  return true;
}

void btkClassXArrayImpl::DestroyElements() {
  for (uint32_t i = 0; i < count; ++i) DestroyElement(ElementAt(i));
}
