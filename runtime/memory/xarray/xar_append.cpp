// Appending (xar_append out of line, and the part of xar_append_inline that
// is not inline in xarray.h), and the allocate-or-resize / allocate-or-append
// entries.
#include <stddef.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray_access.h"

extern "C" void* xar_append(void* array, int32_t n, const void* source) { return xar_append_inline(array, n, source); }

// Growth, a pool-slot block, a source inside the array, and the reports.
extern "C" void* xar_append_general(void* array, int32_t n, const void* source) {
  if (n == 0) return xar_last(array);
  char* data = xar_load(array);
  if (data == nullptr) memmgr_fatal("xar_append", "invalid request");
  xar_header* h = xar_checked(data, "xar_append");
  const char* src = static_cast<const char*>(source);
  size_t size = h->elem_size;
  size_t old_bytes = (size_t)h->count * size;
  // A source inside the array moves with it when the array grows: keep its
  // offset and read it from the new block.
  bool inside = src != nullptr && src >= data && src < data + xar_capacity(data);
  ptrdiff_t offset = inside ? src - data : 0;
  if (inside && (size_t)offset < old_bytes) memmgr_info("xar_append", "don't ask for trouble, use xar_replicate");
  char* first = static_cast<char*>(xar_extend(array, n));
  if (first == nullptr) return nullptr;
  if (src != nullptr) {
    if (inside) src = xar_load(array) + offset;
    memmove(first, src, (size_t)n * size);
  }
  return first;
}

// The existing array's element size must match the request.
static void check_size(const char* data, const char* name, int32_t elem_size) {
  xar_header* h = xar_checked(data, "xar_params");
  if (h->elem_size == elem_size) return;
  memmgr_info(name, "inconsistent size: old (%d) != request (%d) - SERIOUS ERROR.", (int)h->elem_size, (int)elem_size);
  if (memmgr_verbose()) memmgr_break();
}

extern "C" void xar_alloc_or_resize(void* array, int32_t count, int32_t elem_size, int32_t step) {
  char* data = xar_load(array);
  if (data == nullptr) {
    xar_store(array, xar_alloc_global(count, elem_size, step));
    return;
  }
  check_size(data, "xar_alloc_or_resize", elem_size);
  xar_resize(array, count);
}

extern "C" void* xar_alloc_or_append(void* array, int32_t n, int32_t elem_size, int32_t step, const void* source) {
  char* data = xar_load(array);
  if (data == nullptr && step != 0) {
    void* made = xar_alloc_global(0, elem_size, step);
    if (made == nullptr) return nullptr;  // reported as out of memory
    xar_store(array, made);
  } else if (data != nullptr) {
    check_size(data, "xar_alloc_or_append", elem_size);
  }
  return xar_append_inline(array, n, source);
}
