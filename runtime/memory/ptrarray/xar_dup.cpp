// New arrays filled from a plain array or from another array.
#include <string.h>

#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray_access.h"

extern "C" void* array_to_xar_copy(const void* source, int32_t count, int32_t elem_size, int32_t step, void* out) {
  char* made = static_cast<char*>(xar_alloc_global(count, elem_size, step));
  if (out != nullptr) xar_store(out, made);
  if (made != nullptr && source != nullptr) memcpy(made, source, (size_t)count * (size_t)elem_size);
  return made;
}

extern "C" void* xar_dup(const void* array, int32_t elem_size, int32_t step, void* out) {
  const char* data = xar_load(array);
  int32_t count = xar_count(array);
  char* made = static_cast<char*>(xar_alloc_global(count, elem_size, step));
  if (out != nullptr) xar_store(out, made);
  if (made == nullptr || count == 0) return made;
  // With another element size than the source's, copy no more than the
  // source's elements hold; the rest stays zero.
  size_t want = (size_t)count * (size_t)elem_size;
  size_t have = (size_t)count * xar_head(data)->elem_size;
  memcpy(made, data, want < have ? want : have);
  return made;
}
