// The reference-counted root class.
#include "runtime/platform/baselib/btk_object.h"

// Counts atomically; release() judges the value its own subtraction returned, so two concurrent
// releases from 2 get 1 and 0, and just one deletes the object.
btkObject* btkObject::addRef() {
  ref_count_.fetch_add(1);
  return this;
}

int32_t btkObject::release() {
  const int32_t count = ref_count_.fetch_sub(1) - 1;
  if (count <= 0) {
    delete this;
    return 0;
  }
  return count;
}

int32_t btkObject::refCount() { return ref_count_.load(); }

btkObject* btkObject::clone() { return nullptr; }

int32_t btkObject::kind() { return kKind; }

btkObject::~btkObject() = default;

void btkObject::reserved() {}
