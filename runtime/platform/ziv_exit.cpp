// The exit with a status: the expected exit status of a test harness, an
// exit function that takes the end over, or the exit callbacks and the end
// of the process through the one replaceable exit hook.
#include <errno.h>
#include <stdlib.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_msg.h"
#include "binding/startup/report/tk_runmode.h"
#include "emu/win32/console/exception.h"
#include "runtime/platform/nt_exit.h"
#include "runtime/text/pro_format.h"

namespace {

ziv_exit_func g_exit_func = nullptr;

// The expected status when the variable holds a number that converts
// without an error.
bool expected_status(int32_t* expected) {
  const char* text = btk_getenv("PRO_EXPECTED_EXIT_STATUS");
  if (text == nullptr || *text == '\0') return false;
  errno = 0;
  long long value = strtoll(text, nullptr, 10);
  if (errno != 0 || value < INT32_MIN || value > INT32_MAX) return false;
  *expected = static_cast<int32_t>(value);
  return true;
}

int32_t exit_kind(int32_t status) { return status == 0 ? 1 : status == 3 ? 3 : 2; }

}  // namespace

extern "C" void set_ziv_exit_func(ziv_exit_func func) {
  if (g_exit_func != nullptr && get_run_mode() != 0) msg_report_info("set_ziv_exit_func", "ziv_exit_func already set!");
  g_exit_func = func;
}

extern "C" void ziv_exit(int32_t status) {
  int32_t expected = 0;
  if (expected_status(&expected)) {
    if (expected != 0 || status != 0) pro_printf("Status - expected: %d, actual: %d\n", expected, status);
    if (expected == status) status = 0;
  }
  if (g_exit_func != nullptr) {
    g_exit_func(status);
    return;
  }
  pro_run_exit_callbacks(exit_kind(status));
  emu_process_exit(status);
}
