// A fresh process for the location registry's first-use tests: it runs the
// registration protocol from a process that has registered nothing yet,
// printing "== step" before each step and "= result" after it, with the
// reports the step printed in between.
#include <stdio.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/memory/statics/toolkit_statics.h"

namespace {

// Stands in for a delete method. The steps register it and look it up but none calls it directly,
// so its 5 is not the result of any step by itself.
int32_t deleted(pfa*) { return 5; }
// The cast only gives the handler the one pointer type that registration takes. A function called
// through a pointer of another type is undefined behaviour, so a caller has to cast back to the
// real signature first; the call code passed beside the pointer at registration is what describes
// that signature.
const pfa_loc_func kDelete = reinterpret_cast<pfa_loc_func>(&deleted);
// A second handler with a longer parameter list, so that the steps can register a method under a
// call code other than PLM_CALL_F.
int32_t read_file(pfa*, pfa_stream*, void*, void*, int32_t) { return 6; }
const pfa_loc_func kRead = reinterpret_cast<pfa_loc_func>(&read_file);

// 1 when the type has the method (the low lookup's own answer).
int32_t has(int32_t type, int32_t method) {
  // The code asked for is the one in the method table, not the one a step registered with. The
  // index is not checked here, so method must be a valid row: the steps pass 95 to the register
  // and inherit calls only, never to this helper.
  return pfaloc_get_func_low(type, method, pfa_loc_method_table[method].code, nullptr);
}

// The lambdas in the table capture nothing, which is what lets them convert to a plain function
// pointer. A step can therefore hand nothing to the next one except through the process-wide
// registry.
struct Step {
  // Written by hand beside the call, so the two must be changed together. Names repeat: "has(9,
  // PfaReadFile)" stands three times, after the FLPII registration, after the one with code 40 and
  // after the unregistration. Output has to be matched by position, not by name.
  const char* name;
  // Its return value becomes the "= " line. Steps ending in ", 0" drop whatever the call gives, so
  // their "= 0" says only that the call returned; the effect shows in the reports or in a later
  // has step.
  int32_t (*run)();
};

// The order is part of the test, since each step meets the registry as the earlier ones left it.
// "register(3, PfaDeleteFile)", for example, runs once before any successful setup and again after
// setup(9). Inserting, moving or removing a step can change the answers of those after it.
const Step kSteps[] = {
    // Nothing registered yet: no registry.
    {"registered(0)", [] { return pfa_loc_type_registered(NoLocation); }},
    {"registered(1)", [] { return pfa_loc_type_registered(PfaStdFilesystem); }},
    {"has(1, PfaDeleteFile)", [] { return has(PfaStdFilesystem, PfaDeleteFile); }},
    {"append(3)", [] { return pfa_loc_register_append(PfaWorkspace); }},
    {"unregister(3)", [] { return pfa_location_unregister(PfaWorkspace); }},
    {"setup(0)", [] { return pfa_loc_register_setup(NoLocation); }},
    {"setup(-1)", [] { return pfa_loc_register_setup(-1); }},
    {"setup(15)", [] { return pfa_loc_register_setup(15); }},
    {"register(3, PfaDeleteFile)",
     [] { return pfa_loc_method_register(PfaWorkspace, PfaDeleteFile, PLM_CALL_F, kDelete), 0; }},
    // The first type creates the registry; a second setup of it is refused
    // and leaves it open.
    {"setup(9)", [] { return pfa_loc_register_setup(PfaCommonspace); }},
    {"setup(9) again", [] { return pfa_loc_register_setup(PfaCommonspace); }},
    {"register(9, PfaDeleteFile)",
     [] { return pfa_loc_method_register(PfaCommonspace, PfaDeleteFile, PLM_CALL_F, kDelete), 0; }},
    {"has(9, PfaDeleteFile)", [] { return has(PfaCommonspace, PfaDeleteFile); }},
    {"register(9, 95)", [] { return pfa_loc_method_register(PfaCommonspace, 95, PLM_CALL_F, kDelete), 0; }},
    {"register(15, 0)", [] { return pfa_loc_method_register(15, 0, PLM_CALL_F, kDelete), 0; }},
    {"register(3, PfaDeleteFile)",
     [] { return pfa_loc_method_register(PfaWorkspace, PfaDeleteFile, PLM_CALL_F, kDelete), 0; }},
    {"register(9, PfaReadFile, FLPII)",
     [] { return pfa_loc_method_register(PfaCommonspace, PfaReadFile, PLM_CALL_FLPII, kRead), 0; }},
    {"has(9, PfaReadFile)", [] { return has(PfaCommonspace, PfaReadFile); }},
    {"register(9, PfaReadFile, 40)", [] { return pfa_loc_method_register(PfaCommonspace, PfaReadFile, 40, kRead), 0; }},
    {"has(9, PfaReadFile)", [] { return has(PfaCommonspace, PfaReadFile); }},
    {"unregister method(3, PfaReadFile)", [] { return pfa_loc_method_unregister(PfaWorkspace, PfaReadFile), 0; }},
    {"unregister method(9, PfaReadFile)", [] { return pfa_loc_method_unregister(PfaCommonspace, PfaReadFile), 0; }},
    {"has(9, PfaReadFile)", [] { return has(PfaCommonspace, PfaReadFile); }},
    {"setup(0)", [] { return pfa_loc_register_setup(NoLocation); }},
    {"setup(0) again", [] { return pfa_loc_register_setup(NoLocation); }},
    {"register(0, PfaDeleteFile)",
     [] { return pfa_loc_method_register(NoLocation, PfaDeleteFile, PLM_CALL_F, kDelete), 0; }},
    {"has(0, PfaDeleteFile)", [] { return has(NoLocation, PfaDeleteFile); }},
    // Reopening.
    {"append(0)", [] { return pfa_loc_register_append(NoLocation); }},
    {"append(15)", [] { return pfa_loc_register_append(15); }},
    {"append(3)", [] { return pfa_loc_register_append(PfaWorkspace); }},
    {"append(9)", [] { return pfa_loc_register_append(PfaCommonspace); }},
    // The nameless type 14, opened while 9 is open, takes over.
    {"setup(14)", [] { return pfa_loc_register_setup(14); }},
    {"setup(14) again", [] { return pfa_loc_register_setup(14); }},
    {"register(9, PfaMakeDir)",
     [] { return pfa_loc_method_register(PfaCommonspace, PfaMakeDir, PLM_CALL_F, kDelete), 0; }},
    {"inherit(15, 9)", [] { return pfa_loc_type_inherit_methods(15, PfaCommonspace); }},
    {"inherit(9, 14)", [] { return pfa_loc_type_inherit_methods(PfaCommonspace, 14); }},
    {"inherit(14, 3)", [] { return pfa_loc_type_inherit_methods(14, PfaWorkspace); }},
    {"inherit one(14, 9, 95)", [] { return pfa_loc_type_inherit_method(14, PfaCommonspace, 95); }},
    {"inherit one(14, 9, PfaMakeDir)", [] { return pfa_loc_type_inherit_method(14, PfaCommonspace, PfaMakeDir); }},
    {"inherit one(14, 9, PfaDeleteFile)",
     [] { return pfa_loc_type_inherit_method(14, PfaCommonspace, PfaDeleteFile); }},
    {"has(14, PfaDeleteFile)", [] { return has(14, PfaDeleteFile); }},
    {"has(14, PfaMakeDir)", [] { return has(14, PfaMakeDir); }},
    {"setup(0)", [] { return pfa_loc_register_setup(NoLocation); }},
    {"registered(9)", [] { return pfa_loc_type_registered(PfaCommonspace); }},
    {"registered(14)", [] { return pfa_loc_type_registered(14); }},
    {"registered(15)", [] { return pfa_loc_type_registered(15); }},
    {"unregister(0)", [] { return pfa_location_unregister(NoLocation); }},
    {"unregister(3)", [] { return pfa_location_unregister(PfaWorkspace); }},
};

}  // namespace

int main() {
  btk_static_setup(&btk_toolkit_statics);
  // Without a buffer each line leaves the process at once, so headers keep their place among
  // reports written by another route, and the last header is still out if a step ends the process.
  setvbuf(stdout, nullptr, _IONBF, 0);
  // These settings are made once ahead of the loop, so every step reports under the same ones.
  dbg_err_crash_enable(1);
  dbg_err_set_order_debug(0);
  set_run_mode(3);
  for (const Step& step : kSteps) {
    // Printed in its own call before the step runs; joined with the result line below, it would
    // come out after the step's reports.
    printf("== %s\n", step.name);
    const int32_t result = step.run();
    printf("= %d\n", result);
  }
  // Reaching the end gives 0 whatever the steps answered, so a changed answer shows only in the
  // printed text.
  return 0;
}
