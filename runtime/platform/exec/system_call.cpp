// The waited printf-style front ends: the command formatted into its
// 2048-byte area (a longer one is refused, not cut) and run.
#include <stdio.h>

#include "binding/startup/report/tk_msg.h"
#include "binding/startup/report/tk_runmode.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/exec/exec_internal.h"
#include "runtime/platform/exec/pro_exec.h"
#include "runtime/platform/os_family.h"

namespace {

constexpr int32_t kDclTraceMode = 98765;
constexpr int32_t kFailed = 100;

// The two system-call forms: the command formatted (a text too long is
// reported) and run; 100 when it failed or did not fit, else 0. The
// Windows-95 form runs a command through run_win95 on that family.
int32_t system_call(int32_t* status, int32_t mode, bool win95_form, const char* format, va_list args) {
  char area[PRO_EXEC_COMMAND_SIZE];
  bool too_long = false;
  if (!exec_format(area, PRO_EXEC_COMMAND_SIZE, "pro_system_call", format, args, &too_long)) {
    if (too_long) msg_report_fatal("pro_system_call", "resulting command string too long");
    if (status != nullptr) *status = -1;
    return kFailed;
  }
  int32_t result = 0;
  if (!win95_form || pro_os_is_not_nt() == 0) {
    int32_t run_status = 0;
    result = pro_run_command(area, mode, &run_status);
    if (status != nullptr) *status = run_status;
  } else {
    nt_fprintf(stderr, "going to call run_win95 with %s\n", area);
    result = run_win95(area);
    if (status != nullptr) *status = result;
  }
  return result < 0 ? kFailed : 0;
}

}  // namespace

extern "C" int32_t pro_exec_command(int32_t mode, const char* format, ...) {
  char area[PRO_EXEC_COMMAND_SIZE];
  bool too_long = false;
  va_list args;
  va_start(args, format);
  const bool ok = exec_format(area, sizeof area, "pro_exec_command", format, args, &too_long);
  va_end(args);
  if (!ok) return -1;
  return pro_run_command(area, mode, nullptr);
}

extern "C" int32_t Dcl_com(const char* command) {
  if (get_run_mode() == kDclTraceMode) nt_printf("Dcl_com:  %s\n", command);
  return pro_exec_command(1, "%s", command);
}

extern "C" int32_t pro_system_call(int32_t* status, int32_t mode, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t result = system_call(status, mode, false, format, args);
  va_end(args);
  return result;
}

extern "C" int32_t run_win95(const char* command) {
  int32_t status = 0;
  return pro_exec_command_new_opts(1, 1, 0, 0, &status, "%s", command);
}

extern "C" int32_t pro_system_call_win95(int32_t* status, int32_t mode, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t result = system_call(status, mode, true, format, args);
  va_end(args);
  return result;
}
