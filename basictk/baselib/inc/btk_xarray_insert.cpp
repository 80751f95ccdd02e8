// btkXArrayImpl::InsertAt and Append for plain elements, moved as bytes.
#include <string.h>

#include "basictk/baselib/inc/btkxarray.h"

bool btkXArrayImpl::InsertAt(uint32_t index, const void* source, uint32_t n) {
  if (index > count) return false;
  if (n == 0) return true;
  uint64_t bytes = static_cast<uint64_t>(n) * element_size;
  // A source inside the block would move or be freed by the growth below.
  void* copy = nullptr;
  if (Inside(source)) {
    copy = allocate(bytes);
    if (copy == nullptr) return false;
    memcpy(copy, source, bytes);
    source = copy;
  }
  if ((data == nullptr || capacity < static_cast<uint64_t>(count) + n) && !Grow(n)) {
    release(copy);
    return false;
  }
  char* at = static_cast<char*>(ElementAt(index));
  memmove(at + bytes, at, static_cast<uint64_t>(count - index) * element_size);
  memcpy(at, source, bytes);
  count += n;
  release(copy);
  return true;
}

bool btkXArrayImpl::Append(const void* source) { return InsertAt(count, source, 1); }
