// The wrapper location's inner handles: attached to each wrapper handle
// under a key of their own, duplicated when the handle is copied and freed
// with it, and made again through the type's claim method when missing.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/wrap/pfa_wrap.h"
#include "runtime/fileaccess/wrap/pfa_wrap_internal.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"

namespace {

// Ties an inner handle to a wrapper handle through the wrapper's attribute list, under a single
// key shared by all wrapper handles. A fetch looks in the list first; if no valid handle is there
// it asks the type's claim method to attach one through pfawrap_set_appinfo_pfa, then looks again.
// The callbacks registered with the key duplicate and free inner handles.
constexpr int32_t kTraceMode = 57168;
int32_t g_key = -1;

void copy_appinfo(void* value, void** slot) { *slot = pfa_duplicate(static_cast<const pfa*>(value)); }

int32_t wrap_key() {
  attr_kind_register_once(pfawrap_free_appinfo, copy_appinfo, nullptr, &g_key);
  return g_key;
}

}  // namespace

bool pfawrap_tracing() {
  static const bool on = get_run_mode() == kTraceMode || is_debug_mode_on(kTraceMode) != 0;
  return on;
}

extern "C" void pfawrap_free_appinfo(void* value) {
  pfa* in = static_cast<pfa*>(value);
  if (!pfa_is_valid(in)) return;
  if (in->obj_type == PFA_OBJ_DIR && (in->flags & PFA_FLAG_OPEN) != 0) {
    dbg_info_msg("pfawrap_free_appinfo", "dir is still open");
    // The listing must be closed while the handle still exists.
    pfa_close(in);
  }
  pfa_free_pro_file(&in);
}

extern "C" int32_t pfawrap_set_appinfo_pfa(pfa* h, pfa* inner) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  const int32_t key = wrap_key();
  void** slot = key >= 0 ? attr_list_slot(&h->attrs, key, 1) : nullptr;
  if (slot == nullptr) return PFA_E_ERROR;
  // Attaching the handle that is already there must not free it, or the slot would keep a dangling
  // pointer.
  if (*slot != inner) pfawrap_free_appinfo(*slot);
  *slot = inner;
  return PFA_E_NO_ERROR;
}

extern "C" pfa* pfawrap_get_appinfo_pfa(pfa* h) {
  constexpr const char* kName = "pfawrap_get_appinfo_pfa";
  if (!pfa_is_valid(h)) return nullptr;
  const int32_t key = wrap_key();
  if (key < 0) return nullptr;
  void** slot = attr_list_slot(&h->attrs, key, 0);
  if (slot != nullptr && pfa_is_valid(static_cast<pfa*>(*slot))) {
    pfa* in = static_cast<pfa*>(*slot);
    // The wrapper's version may change after the attachment, so the inner one follows at each
    // fetch: wrapper 3 and inner 2 give inner 3.
    if (in->version != h->version) {
      PFAWRAP_TRACE(kName, "version %d != %d", in->version, h->version);
      in->version = h->version;
    }
    return in;
  }
  char text[PFA_NAME_SIZE] = {};
  pfa_get_component(h, PFA_COMP_LOC3, text, sizeof text);
  PFAWRAP_TRACE(kName, "regenerating for %s", text);
  // For "abc:def" the third argument points at ":def"; without a colon it is null.
  if (pfaloc_call_FPPP(h, PfaClaimLocation, text, strchr(text, ':'), nullptr) != PFA_E_NO_ERROR) {
    PFAWRAP_TRACE(kName, "no one claims %s", text);
    return nullptr;
  }
  // The claim may have changed the list, so the earlier slot pointer is not reused.
  slot = attr_list_slot(&h->attrs, key, 1);
  if (slot == nullptr) {
    PFAWRAP_TRACE(kName, "no info for %s", text);
    return nullptr;
  }
  return static_cast<pfa*>(*slot);
}
