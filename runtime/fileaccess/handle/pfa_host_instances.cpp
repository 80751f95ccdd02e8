// The instance being made and the instance being saved, the registered
// name, and the spare switch and handle slot of the host state.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/record/pfa_status.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/text/pro_wstring.h"

namespace {

// Holds process-wide state that is set in one place and picked up in another. For the two
// instances, a set stores a duplicate of the caller's handle and raises a flag, and a take lowers
// the flag and lends the duplicate out. The slot goes on owning that duplicate and frees it at the
// next set, so takers must neither free it nor keep it beyond then. The registered name pair is
// owned in the same way, while the spare handle is merely remembered.
struct instance_slot {
  int32_t set;
  // May be null while the flag is up: a making instance can be set with a name alone.
  pfa* copy;
};

instance_slot making = {};
char16_t making_name[PFA_NAME_SIZE] = {};
instance_slot saving = {};

char* registered_name = nullptr;
char16_t* registered_wide = nullptr;
int32_t host_switch = 0;
pfa* spare_handle = nullptr;

// Frees the stored copy and stores a copy of h (or nothing).
void replace_copy(instance_slot& slot, const pfa* h) {
  if (slot.copy != nullptr) pfa_free_pro_file(&slot.copy);
  slot.copy = h != nullptr ? pfa_duplicate(h) : nullptr;
}

// The wide text cut to what a name holds.
void copy_wide_name(char16_t* out, const char16_t* text) {
  // Null gives an empty text, and a text of exactly PFA_NAME_SIZE units loses its last one to the
  // terminator.
  size_t n = text != nullptr ? pro_wcslen(text) : 0;
  if (n >= PFA_NAME_SIZE) n = PFA_NAME_SIZE - 1;
  if (n > 0) memcpy(out, text, n * sizeof(char16_t));
  out[n] = u'\0';
}

}  // namespace

extern "C" void set_making_instance_pfa(const pfa* h, const char16_t* name) {
  // Either argument is enough to set the slot. Passing null for both lowers the flag, frees the
  // copy and empties the name.
  if (h != nullptr || name != nullptr) {
    // Reported when the earlier instance has not been taken yet; if the report returns, the new
    // one replaces it.
    if (making.set) dbg_err_crash_fmt("set_making_instance_pfa", "already set up");
    making.set = 1;
  } else {
    making.set = 0;
  }
  replace_copy(making, h);
  copy_wide_name(making_name, name);
}

extern "C" int32_t pfa_take_making_instance(pfa** h, const char16_t** name) {
  int32_t was_set = making.set;
  // The outputs are filled whether or not the flag was up, so callers must go by the result: a
  // second take returns 0 but gives the same pointer again.
  if (h != nullptr) *h = making.copy;
  if (name != nullptr) *name = making_name;
  making.set = 0;
  return was_set;
}

extern "C" int32_t pfa_has_making_instance(void) { return making.set; }

extern "C" int32_t set_saving_instance_pfa(const pfa* h) {
  // Clearing with null is never reported, even when an instance is waiting.
  if (h != nullptr && saving.set) dbg_err_crash_fmt("set_saving_instance_pfa", "already set up");
  replace_copy(saving, h);
  saving.set = h != nullptr ? 1 : 0;
  return saving.set;
}

extern "C" int32_t pfa_take_saving_instance(pfa** h) {
  int32_t was_set = saving.set;
  if (h != nullptr) *h = saving.copy;
  saving.set = 0;
  return was_set;
}

extern "C" int32_t pfa_has_saving_instance(void) { return saving.set; }

extern "C" void pfa_set_registered_name(const char* name, const char16_t* wide) {
  memmgr_freemem_and_null(reinterpret_cast<void**>(&registered_name));
  memmgr_freemem_and_null(reinterpret_cast<void**>(&registered_wide));
  // A null name just forgets the pair, which is how pfa_clear_registered_name uses it.
  if (name == nullptr) return;
  size_t n = strlen(name) + 1;
  // Counts the terminator: a wide text of two units gives 3, so two units are copied and index 2
  // is set to zero. A null text gives 1, an empty string.
  size_t w = (wide != nullptr ? pro_wcslen(wide) : 0) + 1;
  registered_name = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(n)));
  registered_wide = static_cast<char16_t*>(memmgr_getmem(static_cast<uint32_t>(w * sizeof(char16_t))));
  // Both texts are kept or neither, so a match on the narrow name can count on a wide one.
  if (registered_name == nullptr || registered_wide == nullptr) {
    memmgr_freemem_and_null(reinterpret_cast<void**>(&registered_name));
    memmgr_freemem_and_null(reinterpret_cast<void**>(&registered_wide));
    return;
  }
  memcpy(registered_name, name, n);
  if (w > 1) memcpy(registered_wide, wide, (w - 1) * sizeof(char16_t));
  registered_wide[w - 1] = u'\0';
}

extern "C" int32_t pfa_match_registered_name(const char* name, const char16_t** wide) {
  if (registered_name == nullptr || name == nullptr || btk_stricmp(name, registered_name) != 0) {
    return PFA_E_INVALID_NAME;
  }
  // Lends the stored text, which lasts until the next registration or clear. Without a match the
  // output is untouched.
  if (wide != nullptr) *wide = registered_wide;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_has_registered_name(void) { return registered_name != nullptr ? 1 : 0; }

extern "C" void pfa_clear_registered_name(void) {
  pfa_set_registered_name(nullptr, nullptr);
  pfa_clear_spare_handle();
}

extern "C" int32_t pfa_get_host_switch(void) { return host_switch; }
extern "C" void pfa_set_host_switch(int32_t on) { host_switch = on; }
extern "C" pfa* pfa_get_spare_handle(void) { return spare_handle; }
extern "C" void pfa_set_spare_handle(pfa* h) { spare_handle = h; }
// Only forgets the pointer; the handle stays with whoever set it.
extern "C" void pfa_clear_spare_handle(void) { spare_handle = nullptr; }
