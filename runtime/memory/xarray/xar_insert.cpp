// Insertion into an array: new elements copied from a source, zeroed, or
// replicated from an element of the array itself.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray_access.h"

extern "C" void* xar_insert(void* array, int32_t index, int32_t n, const void* source) {
  char* data = xar_load(array);
  if (data == nullptr) {
    if (n == 0) return nullptr;
    memmgr_fatal("xar_insert", "invalid request");
  }
  xar_header* h = xar_checked(data, "xar_insert");
  const char* src = static_cast<const char*>(source);
  // Growth may move the array, and the source with it.
  if (src != nullptr && src >= data && src <= data + (size_t)h->count * h->elem_size)
    memmgr_fatal("xar_insert", "xarray may be relocated");
  int32_t count = h->count;
  int32_t size = h->elem_size;
  if (n > 0 && xar_extend(array, n) == nullptr) return nullptr;
  data = xar_load(array);
  return arr_insert(data, size, &count, index, n, source);
}

extern "C" void* xar_replicate(void* array, int32_t from, int32_t to) {
  char* data = xar_load(array);
  if (data == nullptr) memmgr_fatal("xar_replicate", "invalid request");
  xar_header* h = xar_checked(data, "xar_replicate");
  int32_t count = h->count;
  if (from < 0 || from >= count || to < 0 || to > count) memmgr_fatal("xar_replicate", "invalid request");
  size_t size = h->elem_size;
  if (xar_extend(array, 1) == nullptr) return nullptr;
  data = xar_load(array);
  char* at = data + (size_t)to * size;
  memmove(at + size, at, (size_t)(count - to) * size);
  // The element has moved up one place when it lay at or after the gap.
  const char* original = data + (size_t)(from >= to ? from + 1 : from) * size;
  memcpy(at, original, size);
  return at;
}
