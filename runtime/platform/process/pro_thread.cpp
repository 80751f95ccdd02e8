// Starting a thread as a record of kind 2, and ending the calling thread.
#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/process/thread.h"
#include "runtime/platform/process/pfu_process.h"

extern "C" Pro_subproc* pro_create_thread(int32_t kind, Pro_thread_start start, void* argument) {
  if (kind == PRO_SUBPROC_PROCESS) {
    tk_crash_out();
    return nullptr;
  }
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, start, argument, 0, &id);
  if (h == nullptr) return nullptr;
  Pro_subproc* record = pro_subproc_new(PRO_SUBPROC_THREAD, static_cast<int32_t>(id), h);
  if (record == nullptr) CloseHandle(h);  // the thread runs on, unowned
  return record;
}

extern "C" void pro_exit_thread(uint32_t code) { ExitThread(code); }
