// Hands neutral data to the host's instantiators, and drops the items of a
// handle's neutral-data record that the host no longer wants.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/record/pfa_host_hooks.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Flag bit that asks for the propagation target to be registered and for
// the extra object to be tried when the models give no instantiator.
constexpr int32_t kWithTarget = 0x4;

}  // namespace

extern "C" int32_t ndinst_propagate(void* reg, int32_t mode, void* models, int32_t /*ignored*/, const char* name,
                                    int32_t flags, pfa_prop_target_fn target, void* extra) {
  if ((flags & kWithTarget) != 0 && target != nullptr) pfa_set_prop_target(name, target);
  pfa_hook_instantiators list = pfa_host_hooks.instantiators;
  if (list == nullptr) return 0;
  void** found = nullptr;
  int32_t count = list(reg, mode, models, flags, &found);
  if ((flags & kWithTarget) != 0 && count == 0 && extra != nullptr) count = list(reg, 1, &extra, flags, &found);
  if (count <= 0 || found == nullptr) return 0;
  // The host's array may change under the instantiators: work on a copy.
  auto* own = static_cast<void**>(memmgr_getmem(static_cast<uint32_t>(count) * sizeof(void*)));
  if (own == nullptr) return 0;
  memcpy(own, found, static_cast<size_t>(count) * sizeof(void*));
  int32_t succeeded = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (pfa_host_hooks.instantiate != nullptr && pfa_host_hooks.instantiate(own[i], name) != 0) ++succeeded;
    if (pfa_host_hooks.release_instantiator != nullptr) pfa_host_hooks.release_instantiator(&own[i]);
  }
  memmgr_freemem(own);
  if (succeeded < count) {
    dbg_order_debug_msg("ndinst_propagate", ": %d out of %d ND instantiators failed for %s", count - succeeded, count,
                        name != nullptr ? name : "");
  }
  return succeeded;
}

extern "C" int32_t pfa_propagate_items(int32_t count, void** items, int32_t kind, const char* name, int32_t flags,
                                       pfa_prop_target_fn target) {
  void* object = pfa_host_hooks.prop_object != nullptr ? pfa_host_hooks.prop_object(kind, name) : nullptr;
  int32_t result = ndinst_propagate(zedi_get_ndreg(), count, items, kind, name, flags, target, object);
  if (pfa_host_hooks.release_item != nullptr) pfa_host_hooks.release_item(&object);
  return result;
}

extern "C" void pfa_drop_prop_items(pfa* h, int32_t value) {
  pfa_hook_drop_item drop = pfa_host_hooks.drop_item;
  if (drop == nullptr) return;
  int32_t count = 0;
  void** items = nullptr;
  if (pfa_get_nd_record(h, &count, &items, nullptr, nullptr, nullptr, nullptr) != 0 || items == nullptr) return;
  void* reg = pfa_host_ndreg();
  // From the last item down, so a removal never moves an item not yet seen.
  // Removal works in place: the record keeps its array pointer.
  for (int32_t i = xar_count(items) - 1; i >= 0; --i) {
    if (drop(reg, items[i], value) == 0) continue;
    if (pfa_host_hooks.release_item != nullptr) pfa_host_hooks.release_item(&items[i]);
    void** local = items;
    xar_remove(&local, i, 1);
  }
}
