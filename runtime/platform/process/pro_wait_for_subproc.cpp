// Waiting for the first of several processes and threads to end.
#include "binding/startup/report/tk_msg.h"
#include "emu/win32/process/process.h"
#include "emu/win32/process/thread.h"
#include "emu/win32/process/wait.h"
#include "runtime/platform/process/pfu_process.h"

// Blocks without a time limit until one of the handles is signalled, then returns that record's
// index and passes out its exit code. A bad count or a failed wait is reported and gives -1,
// leaving *code as it was. The records stay open and the caller still frees them.
extern "C" int32_t pro_wait_for_subproc(int32_t count, Pro_subproc* const* records, uint32_t* code) {
  static const char kName[] = "pro_wait_for_subproc";
  if (count > PRO_WAIT_MAX || count < 0) {
    msg_report_fatal(kName, "too many processes.");
    return -1;
  }
  if (count == 0) {
    msg_report_fatal(kName, "too few processes.");
    return -1;
  }
  // A null record gives a null handle, which the wait refuses.
  HANDLE handles[PRO_WAIT_MAX];
  for (int32_t i = 0; i < count; ++i)
    handles[i] = records != nullptr && records[i] != nullptr ? records[i]->handle : nullptr;
  const DWORD r = WaitForMultipleObjects(static_cast<DWORD>(count), handles, FALSE, INFINITE);
  // With a count of 3, results 0 to 2 are indexes; anything higher, WAIT_FAILED included, counts
  // as failure.
  if (r >= WAIT_OBJECT_0 + static_cast<DWORD>(count)) {
    msg_report_fatal(kName, "WaitForMultipleObjects () failed.");
    return -1;
  }
  // If several have ended, this is the lowest index among them.
  const int32_t index = static_cast<int32_t>(r - WAIT_OBJECT_0);
  DWORD exit_code = 0;
  if (records[index]->kind == PRO_SUBPROC_THREAD) {
    if (!GetExitCodeThread(handles[index], &exit_code)) msg_report_fatal(kName, "GetExitCodeThread () failed.");
  } else if (!GetExitCodeProcess(handles[index], &exit_code)) {
    msg_report_fatal(kName, "GetExitCodeProcess () failed.");
  }
  if (code != nullptr) *code = exit_code;
  return index;
}
