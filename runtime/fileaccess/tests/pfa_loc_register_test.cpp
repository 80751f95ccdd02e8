// The registration protocol: first use in a process of its own, then
// inheritance, stripping a type and asking what a handle supports.
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/tests/pfa_test_location.h"
#include "tests/support/child_run.h"
#include "tests/support/console_capture.h"

namespace {

// One step of the probe: the text after "== " is its name, the text after "= " its result, and the
// lines between them are what it reported.
struct ProbeStep {
  std::string name;
  std::string said;  // reports, without the closing line each report prints
  std::string result;
};

// Runs the probe and splits its transcript into its steps.
std::vector<ProbeStep> run_probe() {
  std::vector<ProbeStep> steps;
  const std::string closing = "dbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n";
  // The probe runs in its own process because the first steps need a registry that nothing has
  // touched yet. Its error output is merged with its normal output, so that a report falls under
  // the step that caused it.
  for (const std::string& line : OutputLines(RunShell(PFA_LOC_PROBE, ChildStderr::kWithOutput).out)) {
    const std::string text = line + "\n";
    if (text.rfind("== ", 0) == 0) {
      // Cuts the three characters of the marker and the newline added above: "== setup(0)" becomes
      // a text of 12 characters, and substr(3, 8) leaves "setup(0)".
      steps.push_back({text.substr(3, text.size() - 4), "", ""});
    } else if (steps.empty() || text == closing) {
      // Lines before the first step belong to no step, and back() on the empty vector would be
      // undefined. The closing line is dropped here so that the expected texts need not repeat it.
      continue;
    } else if (text.rfind("= ", 0) == 0) {
      // Cuts the two characters of the marker and the newline, so "= 1" yields "1".
      steps.back().result = text.substr(2, text.size() - 3);
    } else {
      // A step may report several lines; they are joined with their newlines, as the expected
      // texts have them.
      steps.back().said += text;
    }
  }
  return steps;
}

// The steps form one sequence in which each relies on the state left by those before it, so a step
// cannot be moved or dropped alone. One type is open at a time, and methods go only to that type.
// Setting up type 0 closes the registry, and append opens a registered type again.
TEST(PfaLocRegistry, FirstUseAndTheRegistrationProtocol) {
  // The register steps give 0 whether or not the function was stored, so the has step that follows
  // is what tells the two apart.
  const std::vector<ProbeStep> want = {
      // Nothing registered: type 0 alone counts, and nothing is found.
      {"registered(0)", "", "1"},
      {"registered(1)", "", "0"},
      {"has(1, PfaDeleteFile)", "", "0"},
      {"append(3)", "pfa_loc_register_append:  no known locations\n", "0"},
      {"unregister(3)", "", "0"},
      {"setup(0)", "pfa_loc_register_setup:  closing unopened registry\n", "0"},
      {"setup(-1)", "pfa_loc_register_setup:  invalid type index -1\n", "0"},
      {"setup(15)", "pfa_loc_register_setup:  invalid type index 15\n", "0"},
      {"register(3, PfaDeleteFile)",
       "pfa_loc_method_register:  registry open for type NoLocation, not type PfaWorkspace\n", "0"},
      // A second setup is refused and the first stays open.
      {"setup(9)", "", "1"},
      {"setup(9) again", "pfa_loc_register_setup:  type PfaCommonspace (9) already registered\n", "0"},
      {"register(9, PfaDeleteFile)", "", "0"},
      {"has(9, PfaDeleteFile)", "", "1"},
      {"register(9, 95)", "pfa_loc_method_register:  invalid input\n", "0"},
      {"register(15, 0)", "pfa_loc_method_register:  invalid input\n", "0"},
      {"register(3, PfaDeleteFile)",
       "pfa_loc_method_register:  registry open for type PfaCommonspace, not type PfaWorkspace\n", "0"},
      // A wrong sequence stores nothing; an unknown one stores the function.
      {"register(9, PfaReadFile, FLPII)",
       "pfa_loc_method_register:  PfaReadFile should be PLM_CALL_FLPPI, not PLM_CALL_FLPII\n", "0"},
      {"has(9, PfaReadFile)", "", "0"},
      {"register(9, PfaReadFile, 40)", "pfa_loc_method_register:  unknown calling sequence code 40\n", "0"},
      {"has(9, PfaReadFile)", "", "1"},
      {"unregister method(3, PfaReadFile)",
       "pfa_loc_method_register:  registry open for type PfaCommonspace, not type PfaWorkspace\n", "0"},
      {"unregister method(9, PfaReadFile)", "", "0"},
      {"has(9, PfaReadFile)", "", "0"},
      {"setup(0)", "", "1"},
      {"setup(0) again", "pfa_loc_register_setup:  closing unopened registry\n", "0"},
      // Type 0 never holds methods.
      {"register(0, PfaDeleteFile)", "", "0"},
      {"has(0, PfaDeleteFile)", "", "0"},
      {"append(0)", "pfa_loc_register_append:  invalid type index 0\n", "0"},
      {"append(15)", "pfa_loc_register_append:  invalid type index 15\n", "0"},
      {"append(3)", "pfa_loc_register_append:  type index 3 not registered\n", "0"},
      {"append(9)", "", "1"},
      // Type 14 has no name, printed as an empty text.
      {"setup(14)", "", "1"},
      {"setup(14) again", "pfa_loc_register_setup:  type  (14) already registered\n", "0"},
      {"register(9, PfaMakeDir)", "pfa_loc_method_register:  registry open for type , not type PfaCommonspace\n", "0"},
      {"inherit(15, 9)", "pfa_loc_type_inherit_methods:  args out of range\n", "0"},
      {"inherit(9, 14)", "pfa_loc_type_inherit_methods:  not currently registering PfaCommonspace\n", "0"},
      {"inherit(14, 3)", "pfa_loc_type_inherit_methods:  can't inherit methods from as-yet-unregistered PfaWorkspace\n",
       "0"},
      {"inherit one(14, 9, 95)", "pfa_loc_type_inherit_methods:  args out of range\n", "0"},
      {"inherit one(14, 9, PfaMakeDir)", "", "0"},
      {"inherit one(14, 9, PfaDeleteFile)", "", "1"},
      {"has(14, PfaDeleteFile)", "", "1"},
      {"has(14, PfaMakeDir)", "", "0"},
      {"setup(0)", "", "1"},
      {"registered(9)", "", "1"},
      {"registered(14)", "", "1"},
      {"registered(15)", "", "0"},
      {"unregister(0)", "pfa_location_unregister:  invalid type index 0\n", "0"},
      {"unregister(3)", "", "0"},
  };
  const std::vector<ProbeStep> got = run_probe();
  // Stops the test if a step is missing or extra, since the loop indexes got by the positions of
  // want.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    // The index is part of the trace because step names repeat; has(9, PfaReadFile), for example,
    // occurs three times with different results.
    SCOPED_TRACE("step " + std::to_string(i) + ": " + want[i].name);
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].said, want[i].said);
    EXPECT_EQ(got[i].result, want[i].result);
  }
}

// Methods with their own answers, to tell which location ran.
int32_t base_delete(pfa*) { return 11; }
int32_t base_make_dir(pfa*) { return 12; }
int32_t base_remove_dir(pfa*) { return 13; }
int32_t own_delete(pfa*) { return 21; }
// Each of these functions has the parameters of the sequence it is registered under: FPPP for
// claim, FII for own_access and FLPPI for read_file.
int32_t claim(pfa*, void*, void*, void*) { return 31; }
int32_t own_access(pfa*, int32_t, int32_t) { return 32; }
int32_t read_file(pfa*, pfa_stream*, void*, void*, int32_t) { return 33; }
// Supports only the methods whose number is even (PfaRemoveDir, not
// PfaMakeHidden).
int32_t supports(pfa*, int32_t method) { return method % 2 == 0 ? 1 : 0; }

// Registers a function under the sequence the table gives for the method, so a wrong code cannot
// be the reason for a refusal. The type must be open and the method within the table, which is
// indexed unchecked. The cast hides the signature of fn, so the caller has to choose one that
// fits.
template <class Fn>
void put(int32_t type, int32_t method, Fn fn) {
  pfa_loc_method_register(type, method, pfa_loc_method_table[method].code, reinterpret_cast<pfa_loc_func>(fn));
}

// Uses run mode 3, in which a missing method is not reported, so the tests can expect -1 and still
// find no reports.
class PfaLocTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    dbg_err_crash_enable(1);
    dbg_err_set_order_debug(0);
    mode_ = set_run_mode(3);
  }
  void TearDown() override {
    set_run_mode(mode_);
    dbg_err_crash_enable(0);
  }
  int32_t mode_ = 0;
  ConsoleCapture console_;
};

// Inheriting copies the methods present at that moment. Later changes on either side stay there:
// an override in the derived type does not reach the base, and a method added to the base does not
// reach the derived type.
TEST_F(PfaLocTypes, AnInheritedRowIsACopyTakenOnce) {
  pfa_test_open_type(UniFilesystem);
  put(UniFilesystem, PfaDeleteFile, &base_delete);
  put(UniFilesystem, PfaMakeDir, &base_make_dir);
  pfa_loc_method_unregister(UniFilesystem, PfaRemoveDir);  // added below, after the copy
  pfa_test_open_type(PfaWorkspace);
  // The receiving type comes first and must be the open one, which is why PfaWorkspace is opened
  // just before.
  EXPECT_EQ(pfa_loc_type_inherit_methods(PfaWorkspace, UniFilesystem), 1);
  // This has to follow the inheriting, so that it replaces the copied base_delete in the derived
  // type.
  put(PfaWorkspace, PfaDeleteFile, &own_delete);
  pfa_test_open_type(UniFilesystem);
  put(UniFilesystem, PfaRemoveDir, &base_remove_dir);
  pfa_loc_register_setup(NoLocation);

  pfa base = pfa_test_handle(UniFilesystem);
  pfa derived = pfa_test_handle(PfaWorkspace);
  // Delete shows the override (11 against 21), MakeDir the copied method (12 in both), and
  // RemoveDir the method added after the copy (13 in the base, -1 in the derived type).
  struct Case {
    pfa* h;
    int32_t method;
    int32_t result;
  } cases[] = {
      {&base, PfaDeleteFile, 11},    {&base, PfaMakeDir, 12},    {&base, PfaRemoveDir, 13},
      {&derived, PfaDeleteFile, 21}, {&derived, PfaMakeDir, 12}, {&derived, PfaRemoveDir, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.h == &base ? "base " : "derived ") + pfa_loc_method_table[c.method].name);
    EXPECT_EQ(pfaloc_call_F(c.h, c.method), c.result);
  }
  EXPECT_EQ(console_.reports(), "");
}

// Unregistering removes the type's ordinary methods but leaves it marked as registered, and its
// claim method still runs.
TEST_F(PfaLocTypes, AStrippedTypeKeepsItsClaimsAndRefusesAccess) {
  pfa_test_open_type(PfaPdmStore);
  put(PfaPdmStore, PfaClaimLocation, &claim);
  put(PfaPdmStore, PfaAccess, &own_access);
  put(PfaPdmStore, PfaReadFile, &read_file);
  pfa_loc_register_setup(NoLocation);
  pfa_stream stream = {};
  pfa h = pfa_test_handle(PfaPdmStore, &stream);
  // Fixes the answer before stripping, so that the change from 32 to 0 further down can be put
  // down to the unregistering.
  EXPECT_EQ(pfaloc_call_FII(&h, PfaAccess, 0, 0), 32);

  EXPECT_EQ(pfa_location_unregister(PfaPdmStore), 1);
  EXPECT_EQ(pfa_loc_type_registered(PfaPdmStore), 1) << "the mark stays";
  // The answer is 0, neither the type's own 32 nor the -1 of an empty slot, so access is still
  // answered after stripping.
  EXPECT_EQ(pfaloc_call_FII(&h, PfaAccess, 4, 0), 0);
  EXPECT_EQ(pfaloc_call_FPPP(&h, PfaClaimLocation, nullptr, nullptr, nullptr), 31);
  // The handle has a stream, so -1 means that the method itself is gone.
  EXPECT_EQ(pfaloc_call_FLPPI(&h, PfaReadFile, nullptr, nullptr, 1), -1);
  EXPECT_EQ(pfa_location_unregister(15), 0);
  EXPECT_EQ(console_.reports(), "pfa_location_unregister:  invalid type index 15\n");
}

// The answer has three values: 0 for not supported, 1 when the location confirms the method, and
// -1 when the method is provided but the location has no PfaLocSupportsMethod to ask.
TEST_F(PfaLocTypes, WhatAHandleSupports) {
  pfa_test_open_type(PfaList);
  put(PfaList, PfaMakeDir, &base_make_dir);
  pfa_test_open_type(PfaInSession);
  put(PfaInSession, PfaRemoveDir, &base_remove_dir);
  // Any function with the right parameters will do, since the test asks only whether the slot is
  // filled and what supports says about it.
  put(PfaInSession, PfaMakeHidden, &base_make_dir);
  put(PfaInSession, PfaLocSupportsMethod, &supports);
  pfa_loc_register_setup(NoLocation);

  pfa plain = pfa_test_handle(PfaList);
  pfa asking = pfa_test_handle(PfaInSession);
  pfa unclaimed = pfa_test_handle(NoLocation);
  // Kept out of the table below because its out-of-range type is reported, while the cases in the
  // table must all stay silent.
  pfa far = pfa_test_handle(99);
  pfa released = pfa_test_handle(PfaList);
  released.magic = 0;
  struct Case {
    const char* what;
    pfa* h;
    int32_t method;
    int32_t result;
  } cases[] = {
      {"provided, nobody to ask", &plain, PfaMakeDir, -1},
      {"not provided", &plain, PfaDeleteFile, 0},
      {"provided, the location says yes", &asking, PfaRemoveDir, 1},
      {"provided, the location says no", &asking, PfaMakeHidden, 0},
      {"not provided, not asked", &asking, PfaDeleteFile, 0},
      {"no location", &unclaimed, PfaMakeDir, 0},
      {"a released handle", &released, PfaMakeDir, 0},
      {"a null handle", nullptr, PfaMakeDir, 0},
      {"no such method", &plain, 95, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pfaloc_supports_method(c.h, c.method), c.result);
  }
  EXPECT_EQ(console_.reports(), "");
  EXPECT_EQ(pfaloc_supports_method(&far, PfaMakeDir), 0);
  EXPECT_EQ(console_.reports(), "pfaloc_supports_method:  unknown location type 99 (out of range)\n");
}

}  // namespace
