// Releasing the items of pointer arrays.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray_access.h"

static void each_item(void** items, int32_t from, int32_t n, xar_item_fn callback) {
  for (int32_t i = from; i < from + n; i++) {
    // The callback gets a local copy, so the array keeps the old value
    // until the caller removes it.
    void* item = items[i];
    if (item != nullptr) callback(&item);
  }
}

extern "C" void xar_free_items_fn(void* array, xar_item_fn callback) {
  void** items = reinterpret_cast<void**>(xar_load(array));
  int32_t n = xar_count(array);
  if (n == 0) return;
  each_item(items, 0, n, callback);
  xar_resize(array, 0);
}

extern "C" void xar_free_items(void* array) { xar_free_items_fn(array, memmgr_freemem_and_null); }

extern "C" void xar_free_with_items_fn(void* array, xar_item_fn callback) {
  xar_free_items_fn(array, callback);
  xar_free(array);
}

extern "C" void xar_free_with_items(void* array) { xar_free_with_items_fn(array, memmgr_freemem_and_null); }

extern "C" void xar_remove_items_fn(void* array, int32_t index, int32_t n, xar_item_fn callback) {
  int32_t count = xar_count(array);
  // Checked before the callbacks, which would otherwise read past the items.
  if (index < 0 || n < 0 || (int64_t)index + n > count) memmgr_fatal("arr_delete", "wrong call.");
  if (n == 0) return;
  each_item(reinterpret_cast<void**>(xar_load(array)), index, n, callback);
  xar_remove(array, index, n);
}

extern "C" void xar_remove_free_items(void* array, int32_t index, int32_t n) {
  xar_remove_items_fn(array, index, n, memmgr_freemem_and_null);
}
