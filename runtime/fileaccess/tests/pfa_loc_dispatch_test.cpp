// Every call function reaches the location's method with each argument at
// its width, and answers -1 or 21 without calling when it cannot.
#include <stdint.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/tests/pfa_test_location.h"
#include "tests/support/console_capture.h"

namespace {

// Pointers with their high half set, ints at both ends of their range, and
// a short whose int argument has other bits above its sign bit.
void* const P1 = reinterpret_cast<void*>(uintptr_t{0xF1E2D3C4B5A69788});
// The low halves of the five pointers all differ, so swapped arguments show up in a comparison. A
// pointer cut to 32 bits shows up too: P2 would arrive as 0x10 and P5 as 0x40.
void* const P2 = reinterpret_cast<void*>(uintptr_t{0x8000000000000010});
void* const P3 = reinterpret_cast<void*>(uintptr_t{0x00007FFF00000020});
void* const P4 = reinterpret_cast<void*>(uintptr_t{0xFFFFFFFF00000030});
void* const P5 = reinterpret_cast<void*>(uintptr_t{0x0000000100000040});
const int32_t I1 = INT32_MIN + 1;
const int32_t I2 = -7;
const int32_t I3 = INT32_MAX - 2;
const int32_t S = 0x1234ABCD;  // passes 0xABCD, that is -21555

// Pointers and ints are compared in one int64_t vector, so a single comparison covers the number
// of arguments, their order and their values.
int64_t w(const void* p) { return pfa_test_widen(p); }
// A handle and its stream, as the method sees them.
std::vector<int64_t> hs(const pfa* h) { return {w(h), w(h->stream)}; }
// Takes the first list by value and appends to that copy, so calls can be nested: cat(cat(hs(h),
// hs(o)), {w(P4), w(P5)}) gives six entries, with each handle directly before its stream.
std::vector<int64_t> cat(std::vector<int64_t> a, const std::vector<int64_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Gives each test a location type, two handles with separate streams and an empty call record. Run
// mode 9998 makes a lookup of a missing method report itself, so a test that expects no reports
// also proves that its lookups found their methods.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    dbg_err_crash_enable(1);
    dbg_err_set_order_debug(0);
    // The returned mode is kept because TearDown must put it back; otherwise tracing would stay on
    // for later tests in the same process.
    mode_ = set_run_mode(9998);
    // The type must exist before the two handles are built, since both carry it.
    type_ = pfa_test_location();
    h_ = pfa_test_handle(type_, &stream_);
    other_ = pfa_test_handle(type_, &other_stream_);
    // A blank record has code -1, which the tests below read as "nothing was called".
    pfa_test_last_call() = PfaTestCall{};
  }
  void TearDown() override {
    set_run_mode(mode_);
    dbg_err_crash_enable(0);
  }

  // The handles point at these streams, so both live in the fixture. Two distinct streams let a
  // test see whether the second handle's stream was passed, or the first one's twice.
  pfa_stream stream_ = {}, other_stream_ = {};
  pfa h_ = {}, other_ = {};
  int32_t type_ = 0;
  int32_t mode_ = 0;
  ConsoleCapture console_;
};

// One call function together with a method it may call and the arguments expected to arrive. The
// method's sequence in the table must equal code, because a lookup with another sequence is
// refused with -1.
struct CallCase {
  const char* function;
  int32_t code;
  int32_t method;                                             // a method of the sequence
  // One signature serves both families of call functions: those starting with F find the location
  // through the handle, those starting with P are given the type. Each lambda ignores what it does
  // not use.
  std::function<int32_t(pfa*, pfa*, int32_t, int32_t)> call;  // handle, second handle, type, method
  std::function<std::vector<int64_t>(pfa*, pfa*)> args;       // what the method should see
};

std::vector<CallCase> call_cases() {
  return {
      {"F", PLM_CALL_F, PfaDeleteFile, [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_F(h, m); },
       [](pfa* h, pfa*) { return std::vector<int64_t>{w(h)}; }},
      {"FF", PLM_CALL_FF, PfaMoveDir, [](pfa* h, pfa* o, int32_t, int32_t m) { return pfaloc_call_FF(h, m, o); },
       [](pfa* h, pfa* o) {
         // Neither F is followed by L here, so the method sees two handles and no stream.
         return std::vector<int64_t>{w(h), w(o)};
       }},
      {"FI", PLM_CALL_FI, PfaChmod, [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FI(h, m, I1); },
       [](pfa* h, pfa*) {
         // I1 is negative and is widened with its sign to -2147483647. An int passed on as
         // unsigned would arrive as 2147483649 and fail the comparison.
         return std::vector<int64_t>{w(h), I1};
       }},
      {"FII", PLM_CALL_FII, PfaAccess, [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FII(h, m, I1, I2); },
       [](pfa* h, pfa*) {
         return std::vector<int64_t>{w(h), I1, I2};
       }},
      {"FIP", PLM_CALL_FIP, PfaGetProperty,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FIP(h, m, I3, P1); },
       [](pfa* h, pfa*) {
         return std::vector<int64_t>{w(h), I3, w(P1)};
       }},
      {"FIPP", PLM_CALL_FIPP, PfaGetFileVersion,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FIPP(h, m, I1, P1, P2); },
       [](pfa* h, pfa*) {
         return std::vector<int64_t>{w(h), I1, w(P1), w(P2)};
       }},
      {"FIPPP", PLM_CALL_FIPPP, PfaGetNeutralData,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FIPPP(h, m, I2, P1, P2, P3); },
       [](pfa* h, pfa*) {
         return std::vector<int64_t>{w(h), I2, w(P1), w(P2), w(P3)};
       }},
      {"FIIIPP", PLM_CALL_FIIIPP, PfaDirGetCategoriesForType,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FIIIPP(h, m, I1, I2, I3, P1, P2); },
       [](pfa* h, pfa*) { return std::vector<int64_t>{w(h), I1, I2, I3, w(P1), w(P2)}; }},
      {"FL", PLM_CALL_FL, PfaFgetc, [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FL(h, m); },
       [](pfa* h, pfa*) { return hs(h); }},
      {"FLI", PLM_CALL_FLI, PfaUngetc, [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FLI(h, m, I1); },
       [](pfa* h, pfa*) { return cat(hs(h), {I1}); }},
      {"FLP", PLM_CALL_FLP, PfaFputs, [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FLP(h, m, P1); },
       [](pfa* h, pfa*) { return cat(hs(h), {w(P1)}); }},
      {"FLPII", PLM_CALL_FLPII, PfaWriteFile,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FLPII(h, m, P1, I1, I2); },
       [](pfa* h, pfa*) {
         return cat(hs(h), {w(P1), I1, I2});
       }},
      {"FLPIII", PLM_CALL_FLPIII, PfaFseek,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FLPIII(h, m, P2, I3, I2, I1); },
       [](pfa* h, pfa*) {
         // The ints go in as I3, I2, I1, the reverse of the other rows, so a fixed order inside
         // the call function would be noticed.
         return cat(hs(h), {w(P2), I3, I2, I1});
       }},
      {"FLPPI", PLM_CALL_FLPPI, PfaReadFile,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FLPPI(h, m, P1, P2, I1); },
       [](pfa* h, pfa*) {
         return cat(hs(h), {w(P1), w(P2), I1});
       }},
      {"FLPPPI", PLM_CALL_FLPPPI, PfaDirOpen,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FLPPPI(h, m, P1, P2, P3, I2); },
       [](pfa* h, pfa*) {
         return cat(hs(h), {w(P1), w(P2), w(P3), I2});
       }},
      {"FLPPIPII", PLM_CALL_FLPPIPII, PfaFopen,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FLPPIPII(h, m, P1, P2, I1, P3, I2, I3); },
       [](pfa* h, pfa*) {
         // Ints and pointers alternate here, eight values in all with the handle and its stream.
         // Mixing the two widths shows an argument that is shifted or narrowed along the way.
         return cat(hs(h), {w(P1), w(P2), I1, w(P3), I2, I3});
       }},
      {"FLFLPP", PLM_CALL_FLFLPP, PfaCopyThruCookie,
       [](pfa* h, pfa* o, int32_t, int32_t m) { return pfaloc_call_FLFLPP(h, m, o, P4, P5); },
       [](pfa* h, pfa* o) {
         // The second handle brings its own stream, so both pairs must arrive, in the order of the
         // handles.
         return cat(cat(hs(h), hs(o)), {w(P4), w(P5)});
       }},
      {"FLFIIIPPP", PLM_CALL_FLFIIIPPP, PfaDirGetEntryInfo,
       [](pfa* h, pfa* o, int32_t, int32_t m) { return pfaloc_call_FLFIIIPPP(h, m, o, I1, I2, I3, P1, P2, P3); },
       [](pfa* h, pfa* o) {
         // The second F has no L after it, so other_stream_ must not appear although the second
         // handle has one. Nine values arrive in all.
         return cat(hs(h), {w(o), I1, I2, I3, w(P1), w(P2), w(P3)});
       }},
      {"FP", PLM_CALL_FP, PfaGetMode, [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FP(h, m, P4); },
       [](pfa* h, pfa*) {
         return std::vector<int64_t>{w(h), w(P4)};
       }},
      {"FPP", PLM_CALL_FPP, PfaRenameFile,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FPP(h, m, P1, P2); },
       [](pfa* h, pfa*) {
         return std::vector<int64_t>{w(h), w(P1), w(P2)};
       }},
      {"FPPP", PLM_CALL_FPPP, PfaClaimLocation,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FPPP(h, m, P1, P2, P3); },
       [](pfa* h, pfa*) {
         return std::vector<int64_t>{w(h), w(P1), w(P2), w(P3)};
       }},
      {"FPPS", PLM_CALL_FPPS, PfaGetLocationString,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FPPS(h, m, P1, P2, S); },
       [](pfa* h, pfa*) {
         // The call is given the whole int S, but the method takes a short: the low 16 bits 0xABCD
         // are 43981, and 43981 - 65536 = -21555. The upper bits 0x1234 must be gone.
         return std::vector<int64_t>{w(h), w(P1), w(P2), -21555};
       }},
      {"FPPPP", PLM_CALL_FPPPP, PfaGetContentNames,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FPPPP(h, m, P1, P2, P3, P4); },
       [](pfa* h, pfa*) {
         return std::vector<int64_t>{w(h), w(P1), w(P2), w(P3), w(P4)};
       }},
      {"FPPPPP", PLM_CALL_FPPPPP, PfaGet2ndContentMsg,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FPPPPP(h, m, P1, P2, P3, P4, P5); },
       [](pfa* h, pfa*) { return std::vector<int64_t>{w(h), w(P1), w(P2), w(P3), w(P4), w(P5)}; }},
      {"FPIPPPP", PLM_CALL_FPIPPPP, PfaDirGetColumnInfo,
       [](pfa* h, pfa*, int32_t, int32_t m) { return pfaloc_call_FPIPPPP(h, m, P5, I1, P4, P3, P2, P1); },
       [](pfa* h, pfa*) { return std::vector<int64_t>{w(h), w(P5), I1, w(P4), w(P3), w(P2), w(P1)}; }},
      {"FFPPPP", PLM_CALL_FFPPPP, PfaGetUIInfo,
       [](pfa* h, pfa* o, int32_t, int32_t m) { return pfaloc_call_FFPPPP(h, m, o, P1, P2, P3, P4); },
       [](pfa* h, pfa* o) { return std::vector<int64_t>{w(h), w(o), w(P1), w(P2), w(P3), w(P4)}; }},
      {"P", PLM_CALL_P, PfaTxnMsgFree, [](pfa*, pfa*, int32_t t, int32_t m) { return pfaloc_call_P(t, m, P1); },
       [](pfa*, pfa*) { return std::vector<int64_t>{w(P1)}; }},
      {"PP", PLM_CALL_PP, PfaTopLevelFolders,
       [](pfa*, pfa*, int32_t t, int32_t m) { return pfaloc_call_PP(t, m, P1, P2); },
       [](pfa*, pfa*) {
         // In the P family the type only selects the location. It is not handed to the method, so
         // the expected list starts with the first pointer.
         return std::vector<int64_t>{w(P1), w(P2)};
       }},
      {"PPP", PLM_CALL_PPP, PfaGetBrowserConfigVals,
       [](pfa*, pfa*, int32_t t, int32_t m) { return pfaloc_call_PPP(t, m, P1, P2, P3); },
       [](pfa*, pfa*) {
         return std::vector<int64_t>{w(P1), w(P2), w(P3)};
       }},
      {"PPPP", PLM_CALL_PPPP, PfaTxnMsgGetInfo,
       [](pfa*, pfa*, int32_t t, int32_t m) { return pfaloc_call_PPPP(t, m, P1, P2, P3, P4); },
       [](pfa*, pfa*) {
         return std::vector<int64_t>{w(P1), w(P2), w(P3), w(P4)};
       }},
      {"PPPPP", PLM_CALL_PPPPP, PfaGetBrowserShortcuts,
       [](pfa*, pfa*, int32_t t, int32_t m) { return pfaloc_call_PPPPP(t, m, P1, P2, P3, P4, P5); },
       [](pfa*, pfa*) {
         return std::vector<int64_t>{w(P1), w(P2), w(P3), w(P4), w(P5)};
       }},
  };
}

// Checks three things for each row: the method's result comes back unchanged, the method of the
// right sequence ran, and it saw exactly the expected arguments.
TEST_F(Dispatch, EveryCallFunctionPassesEachArgumentAtItsWidth) {
  for (const CallCase& c : call_cases()) {
    SCOPED_TRACE(c.function);
    // Without this reset, a call that reached nothing could be judged by the record of the row
    // before it.
    pfa_test_last_call() = PfaTestCall{};
    // The recording method answers 1000 plus its sequence code, which cannot be confused with the
    // -1 and 21 that the call functions return on their own.
    EXPECT_EQ(c.call(&h_, &other_, type_, c.method), 1000 + c.code) << "the method's own result";
    EXPECT_EQ(pfa_test_last_call().code, c.code);
    EXPECT_EQ(pfa_test_last_call().args, c.args(&h_, &other_));
  }
  EXPECT_EQ(console_.reports(), "");
}

// Goes through the table instead of the rows above, so that a method added with a sequence no row
// covers makes the test fail.
TEST_F(Dispatch, EveryMethodOfTheTableHasItsCallFunction) {
  const std::vector<CallCase> cases = call_cases();
  for (int32_t m = 0; m < PFA_LOC_METHOD_COUNT; ++m) {
    SCOPED_TRACE(pfa_loc_method_table[m].name);
    const int32_t code = pfa_loc_method_table[m].code;
    // The search is by sequence, not by method: many methods share one call function, and the
    // row's own method is only an example.
    auto c = std::find_if(cases.begin(), cases.end(), [&](const CallCase& k) { return k.code == code; });
    // This must be an ASSERT, because c is dereferenced below and would be the end iterator if
    // nothing matched.
    ASSERT_NE(c, cases.end()) << "no call function for " << pfa_loc_sequence_names[code];
    pfa_test_last_call() = PfaTestCall{};
    // Passes m rather than c->method, so every slot of the table is really looked up. Only the
    // code is checked here; the arguments are covered by the previous test.
    EXPECT_EQ(c->call(&h_, &other_, type_, m), 1000 + code);
    EXPECT_EQ(pfa_test_last_call().code, code);
  }
  EXPECT_EQ(console_.reports(), "");
}

TEST_F(Dispatch, NoLocationAndAMissingMethodCallNothing) {
  // A registered type without methods traces each lookup in run mode 9998;
  // a handle that no location claimed fails quietly.
  pfa_test_open_type(PfaZip);
  // Setting up type 0 closes the registry, which leaves PfaZip registered with no methods of its
  // own.
  pfa_loc_register_setup(NoLocation);
  for (const int32_t type : {PfaZip, NoLocation}) {
    // Both handles get a stream, so that the answer 21 for a missing stream cannot hide the -1 of
    // the failed lookup.
    pfa h = pfa_test_handle(type, &stream_);
    pfa o = pfa_test_handle(type, &other_stream_);
    for (const CallCase& c : call_cases()) {
      SCOPED_TRACE(std::string(c.function) + " on type " + std::to_string(type));
      // The reports of one call must not satisfy the search made for the next one.
      console_.out.clear();
      console_.err.clear();
      EXPECT_EQ(c.call(&h, &o, type, c.method), -1);
      EXPECT_EQ(pfa_test_last_call().code, -1) << "nothing was called";
      if (type == NoLocation) {
        EXPECT_EQ(console_.reports(), "");
      } else {
        // The method name stands between the two searched parts and differs from row to row, so
        // the message is matched in two pieces. The whole line is compared once at the end of this
        // test.
        EXPECT_NE(console_.reports().find("pfaloc_get_func_low:  calling undefined "), std::string::npos);
        EXPECT_NE(console_.reports().find(" method for PfaZip (ORDER_DEBUG)\n"), std::string::npos);
      }
    }
  }
  // Outside the trace mode a missing method says nothing.
  set_run_mode(3);
  console_.out.clear();
  pfa h = pfa_test_handle(PfaZip, &stream_);
  EXPECT_EQ(pfaloc_call_FLPPI(&h, PfaReadFile, P1, P2, I1), -1);
  EXPECT_EQ(console_.reports(), "");
  // The trace mode may also be on beside another run mode.
  add_debug_mode(9998);
  EXPECT_EQ(pfaloc_call_FLPPI(&h, PfaReadFile, P1, P2, I1), -1);
  // The added mode is taken off again separately, since it was switched on beside the run mode and
  // not through set_run_mode.
  remove_debug_mode(9998);
  EXPECT_EQ(console_.reports(),
            "pfaloc_get_func_low:  calling undefined PfaReadFile method for PfaZip (ORDER_DEBUG)\n");
}

// Each refusal returns -1, leaves the call record untouched and prints exactly the given text. A
// null or released handle is refused without a report, whereas a bad type, method or sequence is
// named in one.
TEST_F(Dispatch, RefusedLookups) {
  struct Case {
    const char* what;
    std::function<int32_t()> call;
    int32_t result;
    const char* said;
  };
  // Valid types run from 0 to 14, so 15 is the first one past the end.
  pfa out_of_range = pfa_test_handle(15, &stream_);
  pfa released = pfa_test_handle(type_, &stream_);
  // Only the magic is cleared. Type and stream remain usable, so the refusal can come from nothing
  // but the magic check.
  released.magic = 0;
  const Case cases[] = {
      {"the wrong sequence", [&] { return pfaloc_call_F(&h_, PfaReadFile); }, -1,
       "pfaloc_get_func_low:  tried to call PfaReadFile with attrs 0\n"},
      {"no such method", [&] { return pfaloc_call_F(&h_, PFA_LOC_METHOD_COUNT); }, -1,
       "pfaloc_get_func_low:  no such method 95\n"},
      {"a negative method", [&] { return pfaloc_call_P(type_, -1, P1); }, -1,
       "pfaloc_get_func_low:  no such method -1\n"},
      {"a type out of range", [&] { return pfaloc_call_F(&out_of_range, PfaDeleteFile); }, -1,
       "pfaloc_get_func_low:  unknown location type 15 (out of range)\n"},
      {"a type out of range, by type", [&] { return pfaloc_call_PP(-3, PfaTopLevelFolders, P1, P2); }, -1,
       "pfaloc_get_func_low:  unknown location type -3 (out of range)\n"},
      {"a null handle", [&] { return pfaloc_call_FL(nullptr, PfaFgetc); }, -1, ""},
      {"a released handle", [&] { return pfaloc_call_FL(&released, PfaFgetc); }, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console_.out.clear();
    console_.err.clear();
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(console_.reports(), c.said);
    EXPECT_EQ(pfa_test_last_call().code, -1) << "nothing was called";
  }
  // Starts out non-null, so that finding nullptr below proves the lookup wrote to it.
  pfa_loc_func fn = pfa_test_recorder(PLM_CALL_F);
  // The lookup itself answers 1 for found and 0 for not found; the -1 seen above is what the call
  // functions make of a failure.
  EXPECT_EQ(pfaloc_get_func_low(type_, PfaDeleteFile, PLM_CALL_F, nullptr), 1) << "the output is optional";
  EXPECT_EQ(pfaloc_get_func_low(NoLocation, PfaDeleteFile, PLM_CALL_F, &fn), 0);
  EXPECT_EQ(fn, nullptr) << "type 0 hands out its empty slot";
  EXPECT_EQ(pfaloc_get_func(nullptr, PfaDeleteFile, PLM_CALL_F, &fn), 0);
}

TEST_F(Dispatch, AStreamMethodWithoutItsStreamIsNotCalled) {
  pfa bare = pfa_test_handle(type_);
  // The lookup succeeds here, so the answer is 21 and not -1: the method exists, but its stream
  // does not.
  EXPECT_EQ(pfaloc_call_FLPPI(&bare, PfaReadFile, P1, P2, I1), 21);
  EXPECT_EQ(console_.reports(), "pfaloc_call_FLPPI:  pfa_stream missing\n");
  console_.out.clear();
  // The first handle has its stream, so the refusal is due to the second one. A second handle that
  // is null is treated like one without a stream.
  EXPECT_EQ(pfaloc_call_FLFLPP(&h_, PfaCopyThruCookie, &bare, P1, P2), 21);
  EXPECT_EQ(pfaloc_call_FLFLPP(&h_, PfaCopyThruCookie, nullptr, P1, P2), 21);
  EXPECT_EQ(console_.reports(), "pfaloc_call_FLFLPP:  pfa_stream missing\npfaloc_call_FLFLPP:  pfa_stream missing\n");
  EXPECT_EQ(pfa_test_last_call().code, -1);
}

// A directory-entry method may run on a handle without a stream; it gets a
// blank stream that it must not fill in.
pfa* g_fill_with = nullptr;
// The parameters must match the sequence FLFIIIPPP exactly, because the function is registered
// through a cast and called through that sequence; the compiler cannot catch a mismatch.
int32_t entry_info(pfa*, pfa_stream* stream, pfa*, int32_t, int32_t, int32_t, void*, void*, void*) {
  EXPECT_NE(stream, nullptr);
  EXPECT_EQ(stream->handle, nullptr);
  // With g_fill_with null this leaves the blank stream as it was; with a handle it makes the
  // change that the caller must detect.
  stream->handle = g_fill_with;
  return 7;
}

// Runs the same method twice on a handle without a stream, first leaving the blank stream alone
// and then filling it in. Both calls return the method's own 7, so the report does not alter the
// result.
TEST_F(Dispatch, EntryInfoWithoutAStream) {
  pfa_test_open_type(PfaFavorites);
  // A method can be registered only while its type is open, so this has to stand between opening
  // PfaFavorites and the setup of NoLocation that closes the registry.
  pfa_loc_method_register(PfaFavorites, PfaDirGetEntryInfo, PLM_CALL_FLFIIIPPP,
                          reinterpret_cast<pfa_loc_func>(&entry_info));
  pfa_loc_register_setup(NoLocation);
  pfa bare = pfa_test_handle(PfaFavorites);
  g_fill_with = nullptr;
  EXPECT_EQ(pfaloc_call_FLFIIIPPP(&bare, PfaDirGetEntryInfo, &other_, 1, 2, 3, P1, P2, P3), 7);
  EXPECT_EQ(console_.reports(), "");
  g_fill_with = &other_;
  EXPECT_EQ(pfaloc_call_FLFIIIPPP(&bare, PfaDirGetEntryInfo, &other_, 1, 2, 3, P1, P2, P3), 7);
  EXPECT_EQ(console_.reports(), "pfaloc_call_FLFIIIPPP:  stream not provided by caller but modified by function\n");
  EXPECT_EQ(bare.stream, nullptr) << "the handle keeps no stream";
}

}  // namespace
