// Removal: dropped elements are zeroed, so the capacity beyond the elements
// stays clean.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray_access.h"

// Only the count drops; the block keeps its capacity. Gives the last remaining element, or null
// when none is left.
extern "C" void* xar_shrink(void* array, int32_t n) {
  if (n == 0) return xar_last(array);
  char* data = xar_load(array);
  if (data == nullptr) memmgr_fatal("xar_shrink", "invalid request");
  xar_header* h = xar_checked(data, "xar_shrink");
  if (n < 0 || n > h->count) memmgr_fatal("xar_shrink", "invalid request");
  h->count -= n;
  // Starts at the lowered count: 5 elements of 4 bytes less 2 clears bytes 12 to 19. When
  // xar_extend grows in place it hands out this room unwritten, so it must already be zero.
  memset(data + (size_t)h->count * h->elem_size, 0, (size_t)n * h->elem_size);
  if (h->count == 0) return nullptr;
  return data + (size_t)(h->count - 1) * h->elem_size;
}

extern "C" void* xar_remove(void* array, int32_t index, int32_t n) {
  char* data = xar_load(array);
  if (data == nullptr) memmgr_fatal("xar_remove", "invalid request");
  xar_header* h = xar_checked(data, "xar_remove");
  // The tail moves down on a copy of the count; the shrink then drops and
  // zeroes the last n elements.
  int32_t count = h->count;
  arr_delete(data, h->elem_size, &count, index, n, nullptr);
  return xar_shrink(array, n);
}

extern "C" void* xar_delete(void* array, int32_t index, int32_t n, void* destination) {
  char* data = xar_load(array);
  int32_t count = 0;
  uint32_t size = 0;
  if (data != nullptr) {
    xar_header* h = xar_checked(data, "xar_params");
    count = h->count;
    size = h->elem_size;
  }
  // The 64-bit sum cannot wrap for a large index. A null array counts 0, so only index 0 with n 0
  // passes, and that returns before data is used.
  if (index < 0 || n < 0 || (int64_t)index + n > count) {
    memmgr_info("xar_delete", "Invalid request");
    if (memmgr_verbose()) memmgr_break();
    return nullptr;
  }
  if (n == 0) return destination;
  // Copied out before xar_remove closes the gap over these elements.
  if (destination != nullptr) memmove(destination, data + (size_t)index * size, (size_t)n * size);
  xar_remove(array, index, n);
  return destination;
}

// Equal counts change nothing, so a null array may be resized to 0, but growing one stops in
// xar_extend.
extern "C" void xar_resize(void* array, int32_t count) {
  if (count < 0) memmgr_fatal("xar_shrink", "invalid request");
  int32_t current = xar_count(array);
  if (count > current)
    xar_extend(array, count - current);
  else if (count < current)
    xar_shrink(array, current - count);
}
