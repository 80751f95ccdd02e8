// The index iterators of the containers.
#include "basictk/baselib/inc/btkxarray.h"

void btkIterImpl::Reset() {
  index = 0;
  hold = false;
}

bool btkIterImpl::AtEnd() { return array == nullptr || index >= array->count; }

void btkIterImpl::Next() {
  if (array == nullptr) return;
  if (!hold) ++index;
  hold = false;
}

void* btkIterImpl::Current() { return AtEnd() ? nullptr : array->ElementAt(index); }

void btkIterImpl::RemoveCurrent() {
  if (AtEnd()) return;
  array->RemoveAt(index, 1);
  // With A, B, C and B removed, C now sits at index 1.
  hold = true;
}

void* btkMapIterImpl::Key() { return btkIterImpl::Current(); }

void* btkMapIterImpl::Value() {
  // The qualified call matters: btkMapIterImpl overrides Current to return Value, so a plain
  // Current() here would recurse without end.
  char* row = static_cast<char*>(btkIterImpl::Current());
  return row == nullptr ? nullptr : row + value_offset;
}
