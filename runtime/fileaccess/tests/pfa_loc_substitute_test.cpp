// Substituted handles: stream methods run on the handle held in the
// stream, other methods on the handle's own location, and a chain of
// substitutes that loops ends as a missing stream.
#include <string>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/tests/pfa_test_location.h"
#include "tests/support/console_capture.h"

namespace {

int32_t substitute_delete(pfa*) { return 41; }
int32_t own_read(pfa*, pfa_stream*, void*, void*, int32_t) { return 42; }

class Substitute : public ::testing::Test {
 protected:
  void SetUp() override {
    dbg_err_crash_enable(1);
    dbg_err_set_order_debug(0);
    mode_ = set_run_mode(3);
    // The substituted handle's own location has methods of its own, so a
    // call that should have moved on shows up as the wrong answer.
    pfa_test_open_type(PfaFavorites);
    pfa_loc_method_register(PfaFavorites, PfaDeleteFile, PLM_CALL_F,
                            reinterpret_cast<pfa_loc_func>(&substitute_delete));
    pfa_loc_method_register(PfaFavorites, PfaReadFile, PLM_CALL_FLPPI, reinterpret_cast<pfa_loc_func>(&own_read));
    pfa_loc_register_setup(NoLocation);
    recording_ = pfa_test_location();
    pfa_test_last_call() = PfaTestCall{};
  }
  void TearDown() override {
    set_run_mode(mode_);
    dbg_err_crash_enable(0);
  }
  // Makes h a substituted handle served by `by`.
  static void substitute(pfa* h, pfa_stream* stream, pfa* by) {
    h->flags |= PFA_FLAG_SUBSTITUTE;
    h->stream = stream;
    stream->handle = by;
  }

  int32_t recording_ = 0;
  int32_t mode_ = 0;
  ConsoleCapture console_;
};

TEST_F(Substitute, StreamMethodsMoveOnOthersStay) {
  pfa_stream own_stream = {}, middle_stream = {}, last_stream = {};
  pfa h = pfa_test_handle(PfaFavorites);
  pfa middle = pfa_test_handle(PfaFavorites);
  pfa last = pfa_test_handle(recording_, &last_stream);
  substitute(&h, &own_stream, &last);

  EXPECT_EQ(pfaloc_call_FLPPI(&h, PfaReadFile, nullptr, nullptr, 3), 1000 + PLM_CALL_FLPPI);
  const std::vector<int64_t> on_last = {pfa_test_widen(&last), pfa_test_widen(&last_stream), 0, 0, 3};
  EXPECT_EQ(pfa_test_last_call().args, on_last) << "the substitute with its own stream";
  EXPECT_EQ(pfaloc_call_F(&h, PfaDeleteFile), 41) << "not forwarded: the handle's own location";

  // A substitute may itself be substituted.
  substitute(&h, &own_stream, &middle);
  substitute(&middle, &middle_stream, &last);
  pfa_test_last_call() = PfaTestCall{};
  EXPECT_EQ(pfaloc_call_FLPPI(&h, PfaReadFile, nullptr, nullptr, 4), 1000 + PLM_CALL_FLPPI);
  EXPECT_EQ(pfa_test_last_call().args[0], pfa_test_widen(&last));

  // The lookup hands the caller the handle that serves the method.
  pfa* served = &h;
  pfa_loc_func fn = nullptr;
  EXPECT_EQ(pfaloc_get_func(&served, PfaReadFile, PLM_CALL_FLPPI, &fn), 1);
  EXPECT_EQ(served, &last);
  served = &h;
  EXPECT_EQ(pfaloc_get_func(&served, PfaDeleteFile, PLM_CALL_F, &fn), 1);
  EXPECT_EQ(served, &h);
  EXPECT_EQ(console_.reports(), "");
}

TEST_F(Substitute, MissingStreamsAndLoops) {
  pfa_stream a_stream = {}, b_stream = {};
  pfa a = pfa_test_handle(PfaFavorites);
  pfa b = pfa_test_handle(PfaFavorites);
  pfa released = pfa_test_handle(recording_);
  released.magic = 0;
  struct Case {
    const char* what;
    pfa* a_by;  // what a's stream holds; a itself has no stream when null
    pfa* b_by;
    int32_t result;
    const char* said;
  } cases[] = {
      {"no stream", nullptr, nullptr, 21, "pfaloc_get_func:  pfa_stream missing\n"},
      {"a loop of two", &b, &a, 21, "pfaloc_get_func:  pfa_stream missing\n"},
      {"a handle that is its own substitute", &a, nullptr, 21, "pfaloc_get_func:  pfa_stream missing\n"},
      {"a released substitute", &released, nullptr, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console_.out.clear();
    console_.err.clear();
    a.flags = b.flags = 0;
    a.stream = b.stream = nullptr;
    if (c.a_by != nullptr) substitute(&a, &a_stream, c.a_by);
    if (c.a_by == nullptr) a.flags = PFA_FLAG_SUBSTITUTE;
    if (c.b_by != nullptr) substitute(&b, &b_stream, c.b_by);
    pfa_test_last_call() = PfaTestCall{};
    EXPECT_EQ(pfaloc_call_FLPPI(&a, PfaReadFile, nullptr, nullptr, 1), c.result);
    EXPECT_EQ(console_.reports(), c.said);
    EXPECT_EQ(pfa_test_last_call().code, -1) << "nothing was called";
    EXPECT_EQ(pfaloc_call_F(&a, PfaDeleteFile), 41) << "not forwarded, so never missing";
  }
  console_.out.clear();
  a.flags = PFA_FLAG_SUBSTITUTE;
  EXPECT_EQ(pfaloc_call_F(&a, PFA_LOC_METHOD_COUNT), -1);
  EXPECT_EQ(console_.reports(), "pfaloc_get_func:  no such method 95\n");
}

}  // namespace
