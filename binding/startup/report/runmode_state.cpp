// The run mode received from the host and the run-mode flag: plain state
// that the layers read; report_state changes the mode.
#include "binding/startup/report/tk_runmode.h"

int32_t tk_run_mode = 0;
static int32_t g_runmode_flag = 0;

extern "C" int32_t get_run_mode(void) { return tk_run_mode; }

extern "C" int32_t run_mode_is_regression(void) {
  return tk_run_mode == 9029 || tk_run_mode == 9129 || tk_run_mode == 9229 || tk_run_mode == 9329;
}

extern "C" void tk_set_runmode_flag(int32_t on) { g_runmode_flag = on; }

extern "C" int32_t tk_get_runmode_flag(void) { return g_runmode_flag; }
