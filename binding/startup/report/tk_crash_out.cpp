// The crash-out after a serious error the toolkit cannot continue from. The
// non-continuable exception goes to the host's handler first; only when
// that handler returns does the toolkit end the process itself, through the
// platform's exit path (exit callbacks, expected exit status) or, in a
// diagnostic run mode, with signal 11 and its report.
#include <signal.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report/tk_service_calls.h"
#include "binding/startup/services/tk_services.h"
#include "emu/win32/console/exception.h"

namespace {

constexpr DWORD kCrashOutException = 0xC0000025u;
constexpr int32_t kCrashOutStatus = 2;
// The exit kind of a crash-out, as the exit callbacks receive it.
constexpr int32_t kCrashExitKind = 4;

}  // namespace

extern "C" int32_t tk_crash_out(void) {
  RaiseException(kCrashOutException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  if (tk_get_runmode_flag() == 0) {
    tk_console_printf("Serious internal error; cannot continue.\n");
    tk_run_exit_callbacks(kCrashExitKind);
    tk_exit_with_status(kCrashOutStatus);
  } else {
    tk_raise_signal_report(SIGSEGV);
  }
  return 0;
}
