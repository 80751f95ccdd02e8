// Call functions of the sequences that take handles but no stream.
#include "runtime/fileaccess/handle/pfa_loc_internal.h"

// Each function here looks up the method for the handle's location, then calls it through the
// exact prototype of its sequence and hands back its result unchanged. The lookup takes the
// address of h because it may move h to a substitute handle, so the method must get h as it stands
// afterwards. When nothing is found, the lookup's own answer goes back instead: -1 for a missing
// method, 21 for a substitute without a stream. A method that itself returns -1 therefore looks
// the same to the caller as a missing one.
extern "C" int32_t pfaloc_call_F(pfa* h, int32_t method) {
  pfa_loc_fn_F fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_F, &fn);
  if (found != 1) return found;
  return fn(h);
}

// Only h goes through the lookup and picks the location. The second handle reaches the method
// exactly as given, without a null test and without being moved to a substitute.
extern "C" int32_t pfaloc_call_FF(pfa* h, int32_t method, pfa* other) {
  pfa_loc_fn_FF fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FF, &fn);
  if (found != 1) return found;
  return fn(h, other);
}

extern "C" int32_t pfaloc_call_FI(pfa* h, int32_t method, int32_t i1) {
  pfa_loc_fn_FI fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FI, &fn);
  if (found != 1) return found;
  return fn(h, i1);
}

extern "C" int32_t pfaloc_call_FII(pfa* h, int32_t method, int32_t i1, int32_t i2) {
  pfa_loc_fn_FII fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FII, &fn);
  if (found != 1) return found;
  return fn(h, i1, i2);
}

// The integer comes before the pointer, in the order of the sequence letters.
// pfaloc_ugc_tag_control asks pfaloc_supports_method first, since it would report a -1 from here
// as an invalid result.
extern "C" int32_t pfaloc_call_FIP(pfa* h, int32_t method, int32_t i1, void* p1) {
  pfa_loc_fn_FIP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FIP, &fn);
  if (found != 1) return found;
  return fn(h, i1, p1);
}

extern "C" int32_t pfaloc_call_FP(pfa* h, int32_t method, void* p1) {
  pfa_loc_fn_FP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FP, &fn);
  if (found != 1) return found;
  return fn(h, p1);
}

extern "C" int32_t pfaloc_call_FPP(pfa* h, int32_t method, void* p1, void* p2) {
  pfa_loc_fn_FPP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FPP, &fn);
  if (found != 1) return found;
  return fn(h, p1, p2);
}

extern "C" int32_t pfaloc_call_FPPP(pfa* h, int32_t method, void* p1, void* p2, void* p3) {
  pfa_loc_fn_FPPP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FPPP, &fn);
  if (found != 1) return found;
  return fn(h, p1, p2, p3);
}

extern "C" int32_t pfaloc_call_FPPS(pfa* h, int32_t method, void* p1, void* p2, int32_t s1) {
  pfa_loc_fn_FPPS fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FPPS, &fn);
  if (found != 1) return found;
  // The method takes a 16-bit argument, so the cast keeps the low 16 bits: 65537 arrives as 1, and
  // 40000 arrives as -25536.
  return fn(h, p1, p2, static_cast<int16_t>(s1));
}

extern "C" int32_t pfaloc_call_FPIPPPP(pfa* h, int32_t method, void* p1, int32_t i1, void* p2, void* p3, void* p4,
                                       void* p5) {
  pfa_loc_fn_FPIPPPP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FPIPPPP, &fn);
  if (found != 1) return found;
  return fn(h, p1, i1, p2, p3, p4, p5);
}

// pfa_get_content_names takes 0 from here as success; any other result, including -1 for a missing
// method, can lead to its debugging list.
extern "C" int32_t pfaloc_call_FPPPP(pfa* h, int32_t method, void* p1, void* p2, void* p3, void* p4) {
  pfa_loc_fn_FPPPP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FPPPP, &fn);
  if (found != 1) return found;
  return fn(h, p1, p2, p3, p4);
}

extern "C" int32_t pfaloc_call_FIPP(pfa* h, int32_t method, int32_t i1, void* p1, void* p2) {
  pfa_loc_fn_FIPP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FIPP, &fn);
  if (found != 1) return found;
  return fn(h, i1, p1, p2);
}

extern "C" int32_t pfaloc_call_FIPPP(pfa* h, int32_t method, int32_t i1, void* p1, void* p2, void* p3) {
  pfa_loc_fn_FIPPP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FIPPP, &fn);
  if (found != 1) return found;
  return fn(h, i1, p1, p2, p3);
}

extern "C" int32_t pfaloc_call_FFPPPP(pfa* h, int32_t method, pfa* other, void* p1, void* p2, void* p3, void* p4) {
  pfa_loc_fn_FFPPPP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FFPPPP, &fn);
  if (found != 1) return found;
  return fn(h, other, p1, p2, p3, p4);
}

// pfa_get_2nd_content_msg turns a 0 from here into 1 and everything else into 0, so a missing
// method and a failing one look alike there.
extern "C" int32_t pfaloc_call_FPPPPP(pfa* h, int32_t method, void* p1, void* p2, void* p3, void* p4, void* p5) {
  pfa_loc_fn_FPPPPP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FPPPPP, &fn);
  if (found != 1) return found;
  return fn(h, p1, p2, p3, p4, p5);
}

extern "C" int32_t pfaloc_call_FIIIPP(pfa* h, int32_t method, int32_t i1, int32_t i2, int32_t i3, void* p1, void* p2) {
  pfa_loc_fn_FIIIPP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FIIIPP, &fn);
  if (found != 1) return found;
  return fn(h, i1, i2, i3, p1, p2);
}
