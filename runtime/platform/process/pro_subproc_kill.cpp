// Ending a process or a thread with exit code -1.
#include "emu/win32/process/process.h"
#include "emu/win32/process/thread.h"
#include "runtime/platform/process/pfu_process.h"

// Chooses the terminate call by the record's kind and returns 1 only when it succeeds; the record
// and its handle stay open for the caller to free.
extern "C" int32_t pro_subproc_kill(const Pro_subproc* record) {
  if (record == nullptr) return 0;
  // As a DWORD, -1 is 0xFFFFFFFF.
  const DWORD code = static_cast<DWORD>(-1);
  if (record->kind == PRO_SUBPROC_PROCESS) return TerminateProcess(record->handle, code) ? 1 : 0;
  if (record->kind == PRO_SUBPROC_THREAD) return TerminateThread(record->handle, code) ? 1 : 0;
  return 0;
}

extern "C" int32_t pro_subproc_kill_sig(const Pro_subproc* record, int32_t) { return pro_subproc_kill(record); }
