// Whether a process or thread still runs: a wait of time-out 0.
#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/files/fileio.h"
#include "emu/win32/process/wait.h"
#include "runtime/platform/process/pfu_process.h"

extern "C" int32_t pro_subproc_running(const Pro_subproc* record) {
  const DWORD r = record != nullptr ? WaitForSingleObject(record->handle, 0) : WAIT_FAILED;
  if (r == WAIT_OBJECT_0) return 0;
  if (r == WAIT_TIMEOUT) return 1;
  tk_crash_out();
  return 0;
}

extern "C" int32_t pro_subproc_running_2(const Pro_subproc* record) { return pro_subproc_running(record); }
