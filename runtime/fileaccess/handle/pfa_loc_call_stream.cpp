// Call functions of the sequences that take a stream: the stream of each
// handle comes from the handle (the substitute's, when one serves it), and
// a missing one stops the call before the method runs.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_loc_internal.h"

namespace {

// A null handle and a handle without a stream count as the same failure, reported under the name
// of the call function passed in. The callers turn false into 21, the same answer the lookup gives
// for a substitute without a stream, so 21 can come from either place.
bool has_stream(const pfa* h, const char* name) {
  if (h != nullptr && h->stream != nullptr) return true;
  dbg_err_crash_fmt(name, "pfa_stream missing");
  return false;
}

}  // namespace

extern "C" int32_t pfaloc_call_FL(pfa* h, int32_t method) {
  pfa_loc_fn_FL fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FL, &fn);
  if (found != 1) return found;
  // The test has to follow the lookup: h may by now be the substitute, and it is that handle's
  // stream, not the original one's, that the method receives.
  if (!has_stream(h, "pfaloc_call_FL")) return 21;
  return fn(h, h->stream);
}

// Both handles need a stream, but only h is looked up and may be replaced. The method of h's
// location serves the pair, whatever location the other handle has.
extern "C" int32_t pfaloc_call_FLFLPP(pfa* h, int32_t method, pfa* other, void* p1, void* p2) {
  pfa_loc_fn_FLFLPP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FLFLPP, &fn);
  if (found != 1) return found;
  if (!has_stream(h, "pfaloc_call_FLFLPP")) return 21;
  // Tested before the call, so the method never starts with just one of its two streams; a null
  // second handle also ends here with 21.
  if (!has_stream(other, "pfaloc_call_FLFLPP")) return 21;
  return fn(h, h->stream, other, other->stream, p1, p2);
}

extern "C" int32_t pfaloc_call_FLI(pfa* h, int32_t method, int32_t i1) {
  pfa_loc_fn_FLI fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FLI, &fn);
  if (found != 1) return found;
  if (!has_stream(h, "pfaloc_call_FLI")) return 21;
  return fn(h, h->stream, i1);
}

extern "C" int32_t pfaloc_call_FLP(pfa* h, int32_t method, void* p1) {
  pfa_loc_fn_FLP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FLP, &fn);
  if (found != 1) return found;
  if (!has_stream(h, "pfaloc_call_FLP")) return 21;
  return fn(h, h->stream, p1);
}

extern "C" int32_t pfaloc_call_FLPII(pfa* h, int32_t method, void* p1, int32_t i1, int32_t i2) {
  pfa_loc_fn_FLPII fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FLPII, &fn);
  if (found != 1) return found;
  if (!has_stream(h, "pfaloc_call_FLPII")) return 21;
  return fn(h, h->stream, p1, i1, i2);
}

extern "C" int32_t pfaloc_call_FLPIII(pfa* h, int32_t method, void* p1, int32_t i1, int32_t i2, int32_t i3) {
  pfa_loc_fn_FLPIII fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FLPIII, &fn);
  if (found != 1) return found;
  if (!has_stream(h, "pfaloc_call_FLPIII")) return 21;
  return fn(h, h->stream, p1, i1, i2, i3);
}

extern "C" int32_t pfaloc_call_FLPPI(pfa* h, int32_t method, void* p1, void* p2, int32_t i1) {
  pfa_loc_fn_FLPPI fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FLPPI, &fn);
  if (found != 1) return found;
  if (!has_stream(h, "pfaloc_call_FLPPI")) return 21;
  return fn(h, h->stream, p1, p2, i1);
}

extern "C" int32_t pfaloc_call_FLPPPI(pfa* h, int32_t method, void* p1, void* p2, void* p3, int32_t i1) {
  pfa_loc_fn_FLPPPI fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FLPPPI, &fn);
  if (found != 1) return found;
  if (!has_stream(h, "pfaloc_call_FLPPPI")) return 21;
  return fn(h, h->stream, p1, p2, p3, i1);
}

// The integers and pointers alternate after the first two pointers, so i1 stands before p3, and i2
// and i3 close the list.
extern "C" int32_t pfaloc_call_FLPPIPII(pfa* h, int32_t method, void* p1, void* p2, int32_t i1, void* p3, int32_t i2,
                                        int32_t i3) {
  pfa_loc_fn_FLPPIPII fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FLPPIPII, &fn);
  if (found != 1) return found;
  if (!has_stream(h, "pfaloc_call_FLPPIPII")) return 21;
  return fn(h, h->stream, p1, p2, i1, p3, i2, i3);
}

// Directory entries may be described for a handle that has no stream: the
// method then gets a blank stream of this call's own, which it must leave
// unset.
extern "C" int32_t pfaloc_call_FLFIIIPPP(pfa* h, int32_t method, pfa* other, int32_t i1, int32_t i2, int32_t i3,
                                         void* p1, void* p2, void* p3) {
  pfa_loc_fn_FLFIIIPPP fn = nullptr;
  const int32_t found = pfa_loc_find(&h, method, PLM_CALL_FLFIIIPPP, &fn);
  if (found != 1) return found;
  // Unlike the other functions here, a missing stream is no error in this sequence. The second
  // handle is passed without its stream, as the sequence has no L after it.
  if (h->stream != nullptr) return fn(h, h->stream, other, i1, i2, i3, p1, p2, p3);
  // It lives on this call's stack, so the method must not keep its address after returning. It
  // starts out zeroed, which lets the test after the call read a non-null handle as a change made
  // by the method.
  pfa_stream blank = {};
  const int32_t result = fn(h, &blank, other, i1, i2, i3, p1, p2, p3);
  if (blank.handle != nullptr)
    dbg_err_crash_fmt("pfaloc_call_FLFIIIPPP", "stream not provided by caller but modified by function");
  // The method's result is returned even when the changed blank stream was reported.
  return result;
}
