// The instance handle attached to a handle under a key of its own.
#include "runtime/fileaccess/handle/pfa_inst_handle.h"

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

namespace {

// Lets one handle own another, the instance, as an attribute. Adding passes ownership to the host
// handle, which frees the instance with its attributes, and copying the host duplicates the
// instance. A get lends it, or hands it back to the caller when asked to take it.
int32_t g_key = -1;

void free_instance(void* value) {
  auto* h = static_cast<pfa*>(value);
  if (h != nullptr) pfa_free_pro_file(&h);
}

// The duplicate keeps PFA_FLAG_INSTANCE, which is not among the flags a copy clears.
void copy_instance(void* value, void** slot) { *slot = pfa_duplicate(static_cast<const pfa*>(value)); }

bool key_ready() {
  attr_kind_register_once(free_instance, copy_instance, nullptr, &g_key);
  return g_key >= 0;
}

}  // namespace

extern "C" int32_t pfa_add_inst_pfa(pfa* h, pfa* instance) {
  // After any error status the instance still belongs to the caller.
  if (!pfa_is_valid(h) || !pfa_is_valid(instance) || (instance->flags & PFA_FLAG_INSTANCE) == 0)
    return PFA_E_INVALID_INPUT;
  if (!key_ready()) return PFA_E_NOT_FOUND;
  if (attr_list_find(h->attrs, g_key) >= 0) {
    dbg_info_msg("pfa_add_inst_pfa", "already had one");
    // Removing the entry lets free_instance release the earlier instance.
    attr_list_remove(&h->attrs, g_key);
  }
  void** slot = attr_list_slot(&h->attrs, g_key, 1);
  if (slot == nullptr) return PFA_E_OUT_OF_MEMORY;
  *slot = instance;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_get_inst_pfa(pfa* h, pfa** out, int32_t take) {
  if (!pfa_is_valid(h) || out == nullptr) return PFA_E_INVALID_INPUT;
  *out = nullptr;
  // No key yet means nothing was ever added, so there is nothing to look up.
  if (g_key < 0) return PFA_E_NOT_FOUND;
  void** slot = attr_list_slot(&h->attrs, g_key, 0);
  if (slot == nullptr || !pfa_is_valid(static_cast<pfa*>(*slot))) return PFA_E_NOT_FOUND;
  *out = static_cast<pfa*>(*slot);
  if (take != 0) {
    // The caller owns it now: the entry goes without freeing it.
    *slot = nullptr;
    attr_list_remove(&h->attrs, g_key);
  }
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_take_inst_pfa(pfa* h, pfa** out) { return pfa_get_inst_pfa(h, out, 1); }
