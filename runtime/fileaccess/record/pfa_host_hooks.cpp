// The host hook table, the propagation target, the neutral-data
// registration and the allocation hook.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/record/pfa_host_hooks.h"
#include "runtime/memory/memmgr/memmgr.h"

// Keeps the process-wide links between the file access layer and its host: a table of callbacks,
// one named propagation target and one opaque neutral-data pointer. The setters overwrite this
// state, and the two query functions forward to a hook with the stored pointer as its first
// argument. An empty hook slot answers null or 0, so both can be called before the host has
// installed anything.
pfa_host_hook_table pfa_host_hooks = {};

namespace {

char* prop_target_name = nullptr;
pfa_prop_target_fn prop_target = nullptr;
void* ndreg = nullptr;

}  // namespace

extern "C" void pfa_set_host_hooks(pfa_hook_space_dir slot1, pfa_hook_prop_object slot2, pfa_hook_ndreg_query slot3,
                                   pfa_hook_ndreg_has_data slot4, pfa_hook_instantiators slot5,
                                   pfa_hook_spare_pointer slot6, pfa_hook_instantiate slot7,
                                   pfa_hook_release_instantiator slot8, pfa_hook_release_item slot9,
                                   pfa_hook_drop_item slot10, pfa_hook_spare_ints slot11) {
  // Filled by position, so the parameters must keep the order of the table's fields; a null
  // argument empties its slot.
  pfa_host_hooks = {slot1, slot2, slot3, slot4, slot5, slot6, slot7, slot8, slot9, slot10, slot11};
}

extern "C" void pfa_set_prop_target(const char* name, pfa_prop_target_fn target) {
  // The old pair goes first, so a null name or a failed allocation leaves no target at all.
  memmgr_freemem(prop_target_name);
  prop_target_name = nullptr;
  prop_target = nullptr;
  if (name == nullptr) return;
  size_t n = strlen(name) + 1;
  prop_target_name = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(n)));
  if (prop_target_name == nullptr) return;
  memcpy(prop_target_name, name, n);
  prop_target = target;
}

extern "C" pfa_prop_target_fn pfa_get_prop_target(const char* name) {
  if (prop_target_name == nullptr || name == nullptr || strcmp(prop_target_name, name) != 0) return nullptr;
  return prop_target;
}

extern "C" void* pfa_set_ndreg(void* reg) {
  // Handed back so that a caller can restore it; the pointer is not freed here.
  void* previous = ndreg;
  ndreg = reg;
  return previous;
}

void* pfa_host_ndreg(void) { return ndreg; }

extern "C" void* zedi_get_ndreg(void) {
  if (ndreg == nullptr) dbg_order_debug_msg("zedi_get_ndreg", "NOT REGISTERED");
  return ndreg;
}

extern "C" void* pfa_ndreg_query(int32_t a, void* value_a, int32_t b, void* value_b) {
  if (pfa_host_hooks.ndreg_query == nullptr) return nullptr;
  return pfa_host_hooks.ndreg_query(ndreg, a, value_a, b, value_b);
}

extern "C" int32_t pfa_ndreg_has_data(int32_t type, int32_t mode, void* out) {
  if (pfa_host_hooks.ndreg_has_data == nullptr) return 0;
  return pfa_host_hooks.ndreg_has_data(ndreg, type, mode, out);
}

extern "C" int32_t pfa_ndreg_has_data_any(int32_t type, int32_t /*ignored*/, int32_t mode) {
  // Scratch output for callers that need just the return value.
  alignas(8) unsigned char out[24] = {};
  return pfa_ndreg_has_data(type, mode, out);
}

extern "C" int32_t pfa_alloc_hook(void) { return 0; }
