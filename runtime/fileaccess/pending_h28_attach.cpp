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
