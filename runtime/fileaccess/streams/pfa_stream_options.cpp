// Small stream helpers: starting a listing again, unbuffering a file, and
// the binary forms of open flags and mode texts.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/handle/pfa_handle.h"

// Checks a handle's validity and kind before its open flag, then passes a restart or unbuffer
// request to its location; the binary helpers work on plain values and touch no handle.
extern "C" int32_t pfa_dir_restart(pfa* dir) {
  if (!pfa_is_valid(dir) || dir->obj_type != PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  if ((dir->flags & PFA_FLAG_OPEN) == 0) return PFA_E_INACTIVE;
  const int32_t status = pfaloc_call_FLPPPI(dir, PfaDirOpen, nullptr, nullptr, nullptr, 0);
  // A listing that cannot be cached has still restarted, so that status counts as success.
  return status == PFA_E_NOT_CACHABLE ? PFA_E_NO_ERROR : status;
}

extern "C" int32_t pfa_unbuffer(pfa* h) {
  if (!pfa_is_valid(h) || h->obj_type == PFA_OBJ_DIR) return PFA_E_NOT_VALID;
  if ((h->flags & PFA_FLAG_OPEN) == 0) return PFA_E_INACTIVE;
  // The location's answer is dropped, so an open file handle gets 0 whatever it says.
  pfaloc_call_FLP(h, PfaSetbuf, nullptr);
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_open_flags_binary(int32_t flags) { return flags | PFA_OPEN_BINARY; }

extern "C" const char* pfa_binary_mode(const char* mode) {
  if (mode == nullptr || strchr(mode, 'b') != nullptr) return mode;
  static const char* const kForms[][2] = {{"r", "rb"},   {"w", "wb"},   {"a", "ab"},
                                          {"r+", "rb+"}, {"w+", "wb+"}, {"a+", "ab+"}};
  // Only whole modes match: "r+" gives "rb+", while "rt" falls through and comes back unchanged.
  for (const auto& form : kForms)
    if (strcmp(mode, form[0]) == 0) return form[1];
  return mode;
}
