// Pointer arrays that own their items, with make and release callbacks.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/ptrarray/ptrarray_internal.h"
#include "runtime/memory/xarray/xarray_access.h"

// Releases what the item owns, then frees the item itself.
static void release_and_free(void* item, xar_release_fn release) {
  if (item == nullptr) return;
  // The release callback still reads the item, so it has to run before the block is freed.
  if (release != nullptr) release(item);
  memmgr_freemem(item);
}

extern "C" void xar_ptr_alloc_or_resize(void* array, int32_t count, int32_t step, xar_make_fn make,
                                        xar_release_fn release) {
  if (array == nullptr) {
    xar_bad_argument("xar_ptr_alloc_or_resize", "bad parameter: p_xar");
    return;
  }
  int32_t old = xar_count(array);
  void** items = reinterpret_cast<void**>(xar_load(array));
  // Shrinking from 5 to 3 frees items 3 and 4 here, while their slots still exist; a negative
  // count is taken as 0, so every item goes.
  for (int32_t i = count > 0 ? count : 0; i < old; i++) release_and_free(items[i], release);
  xar_alloc_or_resize(array, count, sizeof(void*), step);
  // The resize may have moved the block, so the data pointer is loaded again.
  items = reinterpret_cast<void**>(xar_load(array));
  // Going by the count the array really has keeps the make loop inside the block when the resize
  // did not reach the requested count.
  int32_t now = xar_count(array);
  if (make != nullptr)
    for (int32_t i = old; i < now; i++) items[i] = make(nullptr);
  // Kept items are emptied of what they own; the items themselves stay.
  int32_t kept = count < old ? count : old;
  // Growing from 3 to 5 releases items 0 to 2 only; the two that make has just returned are left
  // alone.
  if (release != nullptr)
    for (int32_t i = 0; i < kept; i++)
      if (items[i] != nullptr) release(items[i]);
}

// Empties the items without freeing them: blocks, slots and count all stay, so the array can be
// filled again.
extern "C" void xar_ptr_free_offsprings(void* array, xar_release_fn release) {
  if (array == nullptr) {
    xar_bad_argument("xar_ptr_free_offsprings", "bad parameter: p_xar");
    return;
  }
  if (release == nullptr) return;
  void** items = reinterpret_cast<void**>(xar_load(array));
  int32_t n = xar_count(array);
  for (int32_t i = 0; i < n; i++)
    if (items[i] != nullptr) release(items[i]);
}

extern "C" void xar_ptr_free(void* array, xar_release_fn release) {
  if (array == nullptr) {
    xar_bad_argument("xar_ptr_free", "bad parameter: p_xar");
    return;
  }
  // Items are freed only when a release callback is given; with null, this function frees the
  // array alone.
  if (release != nullptr) {
    void** items = reinterpret_cast<void**>(xar_load(array));
    int32_t n = xar_count(array);
    for (int32_t i = 0; i < n; i++) release_and_free(items[i], release);
  }
  xar_free(array);
}

extern "C" void xar_ptr_free_item(void** item, xar_release_fn release) {
  if (item == nullptr || *item == nullptr) return;
  if (release != nullptr) release(*item);
  memmgr_freemem_and_null(item);
}
