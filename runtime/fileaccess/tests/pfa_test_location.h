// A location for the tests of the file access layer: type PfaIdeas,
// registered once per process through the registration protocol, with a
// recording method in every slot. Each method stores its calling sequence
// and its arguments, widened to 64 bits (ints and shorts sign-extended,
// pointers as their address), and answers 1000 plus the sequence code.
#pragma once
#include <stdint.h>

#include <vector>

#include "runtime/fileaccess/handle/pfa_loc.h"

struct PfaTestCall {
  int32_t code = -1;
  std::vector<int64_t> args;
};

inline PfaTestCall& pfa_test_last_call() {
  static PfaTestCall last;
  return last;
}

inline int64_t pfa_test_widen(int32_t v) { return v; }
inline int64_t pfa_test_widen(int16_t v) { return v; }
inline int64_t pfa_test_widen(const void* v) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(v)); }

// The recording method of one sequence, with that sequence's exact prototype.
template <int32_t Code, class Fn>
struct PfaTestRecorder;
template <int32_t Code, class... Args>
struct PfaTestRecorder<Code, int32_t (*)(Args...)> {
  static int32_t method(Args... args) {
    pfa_test_last_call() = PfaTestCall{Code, {pfa_test_widen(args)...}};
    return 1000 + Code;
  }
  static pfa_loc_func erased() { return reinterpret_cast<pfa_loc_func>(&method); }
};

// The recording method of each sequence, indexed by code.
inline pfa_loc_func pfa_test_recorder(int32_t code) {
#define PFA_TEST_RECORDER(seq) PfaTestRecorder<PLM_CALL_##seq, pfa_loc_fn_##seq>::erased()
  static const pfa_loc_func recorders[PFA_LOC_SEQUENCE_COUNT] = {
      PFA_TEST_RECORDER(F),         PFA_TEST_RECORDER(FF),      PFA_TEST_RECORDER(FFP),     PFA_TEST_RECORDER(FI),
      PFA_TEST_RECORDER(FII),       PFA_TEST_RECORDER(FIP),     PFA_TEST_RECORDER(FL),      PFA_TEST_RECORDER(FLFL),
      PFA_TEST_RECORDER(FLFLPP),    PFA_TEST_RECORDER(FLI),     PFA_TEST_RECORDER(FLP),     PFA_TEST_RECORDER(FLPI),
      PFA_TEST_RECORDER(FLPII),     PFA_TEST_RECORDER(FLPIII),  PFA_TEST_RECORDER(FLPPI),   PFA_TEST_RECORDER(FLPPPI),
      PFA_TEST_RECORDER(FLPPIPII),  PFA_TEST_RECORDER(FP),      PFA_TEST_RECORDER(FPP),     PFA_TEST_RECORDER(FPPP),
      PFA_TEST_RECORDER(FPPS),      PFA_TEST_RECORDER(PP),      PFA_TEST_RECORDER(PPP),     PFA_TEST_RECORDER(PPPP),
      PFA_TEST_RECORDER(PPPPP),     PFA_TEST_RECORDER(FPIPPPP), PFA_TEST_RECORDER(FFIIIPP), PFA_TEST_RECORDER(FPPPP),
      PFA_TEST_RECORDER(P),         PFA_TEST_RECORDER(FLPP),    PFA_TEST_RECORDER(FIPP),    PFA_TEST_RECORDER(FIPPP),
      PFA_TEST_RECORDER(FLFIIIPPP), PFA_TEST_RECORDER(FFPPPP),  PFA_TEST_RECORDER(FPPPPP),  PFA_TEST_RECORDER(FIIIPP),
  };
#undef PFA_TEST_RECORDER
  return code >= 0 && code < PFA_LOC_SEQUENCE_COUNT ? recorders[code] : nullptr;
}

// Opens a type for registration: set up the first time, reopened after.
inline void pfa_test_open_type(int32_t type) {
  if (pfa_loc_type_registered(type))
    pfa_loc_register_append(type);
  else
    pfa_loc_register_setup(type);
}

// The recording location's type, registered on the first call.
inline int32_t pfa_test_location() {
  static const int32_t type = [] {
    pfa_test_open_type(PfaIdeas);
    for (int32_t m = 0; m < PFA_LOC_METHOD_COUNT; ++m) {
      const int32_t code = pfa_loc_method_table[m].code;
      pfa_loc_method_register(PfaIdeas, m, code, pfa_test_recorder(code));
    }
    pfa_loc_register_setup(NoLocation);
    return PfaIdeas;
  }();
  return type;
}

// A live handle of a location type on the caller's stack, with a stream
// when one is given.
inline pfa pfa_test_handle(int32_t type, pfa_stream* stream = nullptr) {
  pfa h = {};
  h.magic = PFA_MAGIC;
  h.loc_type = type;
  h.stream = stream;
  return h;
}
