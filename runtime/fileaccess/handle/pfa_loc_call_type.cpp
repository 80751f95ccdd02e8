// Call functions of the sequences that are called for a location type
// rather than a handle: no substitute can serve them.
#include "runtime/fileaccess/handle/pfa_loc_internal.h"

// The type picks the registry row directly, so there is no handle to move and no stream to miss:
// the one lookup failure is -1, never 21.
extern "C" int32_t pfaloc_call_PP(int32_t type, int32_t method, void* p1, void* p2) {
  pfa_loc_fn_PP fn = nullptr;
  if (!pfa_loc_find_by_type(type, method, PLM_CALL_PP, &fn)) return -1;
  return fn(p1, p2);
}

extern "C" int32_t pfaloc_call_PPP(int32_t type, int32_t method, void* p1, void* p2, void* p3) {
  pfa_loc_fn_PPP fn = nullptr;
  if (!pfa_loc_find_by_type(type, method, PLM_CALL_PPP, &fn)) return -1;
  return fn(p1, p2, p3);
}

extern "C" int32_t pfaloc_call_PPPP(int32_t type, int32_t method, void* p1, void* p2, void* p3, void* p4) {
  pfa_loc_fn_PPPP fn = nullptr;
  if (!pfa_loc_find_by_type(type, method, PLM_CALL_PPPP, &fn)) return -1;
  return fn(p1, p2, p3, p4);
}

extern "C" int32_t pfaloc_call_PPPPP(int32_t type, int32_t method, void* p1, void* p2, void* p3, void* p4, void* p5) {
  pfa_loc_fn_PPPPP fn = nullptr;
  if (!pfa_loc_find_by_type(type, method, PLM_CALL_PPPPP, &fn)) return -1;
  return fn(p1, p2, p3, p4, p5);
}

// The type only selects the function and is not passed on. As inheritance copies function pointers
// between types, a method shared that way cannot tell from its arguments which type it was called
// for.
extern "C" int32_t pfaloc_call_P(int32_t type, int32_t method, void* p1) {
  pfa_loc_fn_P fn = nullptr;
  if (!pfa_loc_find_by_type(type, method, PLM_CALL_P, &fn)) return -1;
  return fn(p1);
}
