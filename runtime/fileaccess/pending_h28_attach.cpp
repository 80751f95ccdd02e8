// Location dispatch that the name components call.
#include "runtime/fileaccess/pending_h28_attach.h"

// least stand-in until its owner lands: the standard file system's index
// answers (host 0, device 1, path 2), every other method missing (-1).
extern "C" int32_t pfaloc_call_F(pfa* h, int32_t method) {
  if (!pfa_is_valid(h) || h->loc_type != PfaStdFilesystem) return -1;
  switch (method) {
    case PfaHostIdx: return 0;
    case PfaDeviceIdx: return 1;
    case PfaPathIdx: return 2;
    default: return -1;
  }
}

// least stand-in until its owner lands
extern "C" int32_t pfaloc_call_FF(pfa*, int32_t, pfa*) { return -1; }
// least stand-in until its owner lands
extern "C" int32_t pfaloc_call_FIP(pfa*, int32_t, int32_t, void*) { return -1; }
// least stand-in until its owner lands
extern "C" int32_t pfaloc_call_FIPPP(pfa*, int32_t, int32_t, void*, void*, void*) { return -1; }
// least stand-in until its owner lands
extern "C" int32_t pfaloc_supports_method(pfa* h, int32_t method) {
  return pfaloc_call_F(h, method) >= 0 && method <= PfaPathIdx ? -1 : 0;
}

// least stand-in until its owner lands: no hooks installed, no neutral data.
extern "C" int32_t pfa_ndreg_has_data(int32_t, int32_t, void*) { return 0; }
// least stand-in until its owner lands
extern "C" int32_t pfa_take_making_instance(pfa** h, char16_t** name) {
  if (h != nullptr) *h = nullptr;
  if (name != nullptr) *name = nullptr;
  return 0;
}
// least stand-in until its owner lands
extern "C" int32_t pfa_take_saving_instance(pfa** h) {
  if (h != nullptr) *h = nullptr;
  return 0;
}
// least stand-in until its owner lands
extern "C" int32_t pfa_has_registered_name(void) { return 0; }
// least stand-in until its owner lands
extern "C" int32_t pfa_match_registered_name(const char*, char16_t**) { return PFA_E_INVALID_NAME; }
// least stand-in until its owner lands
extern "C" int32_t pfa_propagate_items(int32_t, void**, int32_t, const char*, int32_t, void*) { return 0; }
// least stand-in until its owner lands
extern "C" void pfa_host_release_item(void**) {}
