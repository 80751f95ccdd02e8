// Context data attached to a clump's tracker: one value slot per key.
#include "runtime/memory/debugmem/debugmem.h"
#include "runtime/memory/debugmem/debugmem_internal.h"
#include "runtime/memory/xarray/xarray.h"

// Finds a key's value slot by scanning the clump's entries in order and hands out its address.
// With create set, it starts a missing tracker and adds a missing key. Returns 1 with the slot
// set, or 0.
extern "C" int32_t debugmem_get_context_data(clump* c, int32_t key, int32_t create, void*** slot) {
  if (slot != nullptr) *slot = nullptr;
  if (c == nullptr || slot == nullptr) return 0;
  debugmem_tracker* t = debugmem_tracker_of(c);
  if (t == nullptr) {
    if (!create) return 0;
    memmgr_debug_tracking_start(c, -1, nullptr);
    t = debugmem_tracker_of(c);
    // Still null when memory ran out or the clump already carries another hook table.
    if (t == nullptr) return 0;
    xar_free(&t->context_data);
  }
  int32_t n = xar_count(&t->context_data);
  for (int32_t i = 0; i < n; i++) {
    if (t->context_data[i].key == key) {
      *slot = &t->context_data[i].value;
      return 1;
    }
  }
  if (!create) return 0;
  key_table_entry entry = {key, nullptr};
  key_table_entry* added =
      static_cast<key_table_entry*>(xar_alloc_or_append(&t->context_data, 1, sizeof(key_table_entry), 1, &entry));
  if (added == nullptr) return 0;
  *slot = &added->value;
  return 1;
}
