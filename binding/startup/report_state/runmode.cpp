// Setting the run mode received from the host, and the guard on single-step
// modes during regression runs.
#include "binding/startup/report_state/run_modes.h"

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/runmode_checks.h"
#include "binding/startup/report_state/tk_stricmp.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/memmgr/memmgr.h"

// Guards and stores the run mode. A change is checked first, and then the mode and the memory
// manager's verbose flag are set together, so a refused mode alters neither.
extern "C" int32_t run_mode_is_normal(void) { return tk_run_mode == 0; }

extern "C" int32_t can_change_run_mode(int32_t mode) {
  if (!run_mode_is_regression() || (mode != 1111 && mode != 2222)) return 1;
  const char* allow = tk_getenv("ALLOW_SINGLE_STEP");
  if (allow != nullptr && tk_stricmp(allow, "YES") == 0) return 1;
  dbg_err_crash_fmt("can_change_run_mode",
                    "Cannot change to single step mode in regression run mode\n"
                    "unless environment variable ALLOW_SINGLE_STEP is set to YES\n");
  // Reached only when the report continues instead of crashing out.
  return 0;
}

extern "C" int32_t set_run_mode(int32_t mode) {
  // Read before the change: in mode 9029, a refused 1111 returns 9029 and leaves it in force.
  int32_t previous = tk_run_mode;
  if (can_change_run_mode(mode)) {
    tk_run_mode = mode;
    memmgr_set_verbose(mode != 0);
  }
  return previous;
}
