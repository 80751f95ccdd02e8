// The starters' shared steps: formatting, console, start-up record, start,
// wait and close.
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_msg.h"
#include "emu/win32/console/console.h"
#include "emu/win32/files/fileio.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/services/top_windows.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/fileaccess/pfa.h"
#include "emu/win32/core/kernel.h"
#include "emu/win32/process/wait.h"
#include "runtime/platform/exec/exec_internal.h"
#include "runtime/platform/exec/pro_exec.h"
#include "runtime/text/pro_format.h"

namespace {

constexpr int32_t kWrite = 2;
constexpr WORD kHide = 0;  // SW_HIDE

}  // namespace

// False has two causes that too_long tells apart: a format that failed, already reported here, or
// a text that fills the area, left for the caller to report. With a size of 2048, 2046 characters
// pass and 2047 are refused.
bool exec_format(char* area, int32_t size, const char* name, const char* format, va_list args, bool* too_long) {
  *too_long = false;
  area[0] = '\0';
  if (format == nullptr) return true;  // an empty command
  // The bounded formatter keeps at most size - 1 bytes: a text that fills
  // them may have been cut, so it counts as too long. Callers size the
  // area two bytes over the longest text they take.
  if (pro_vsnprintf(area, size, format, args) == nullptr) {
    msg_report_fatal(name, "bad format %s", format);
    return false;
  }
  if (strlen(area) >= static_cast<size_t>(size - 1)) {
    *too_long = true;
    return false;
  }
  return true;
}

// A failed AllocConsole is not an error: opened stays false, the handles the process already has
// are taken, and close() then leaves that console alone. Only INVALID_HANDLE_VALUE fails the call;
// a null handle passes.
bool ExecConsole::open() {
  opened = AllocConsole() != FALSE;
  const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    handles[i] = GetStdHandle(which[i]);
    if (handles[i] == INVALID_HANDLE_VALUE) {
      close(false);
      return false;
    }
  }
  return true;
}

void ExecConsole::close(bool forget_handles) {
  if (!opened) return;
  // Once the console is freed its handles mean nothing, so clearing them keeps a later
  // GetStdHandle from handing them out again.
  if (forget_handles) {
    SetStdHandle(STD_INPUT_HANDLE, nullptr);
    SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
    SetStdHandle(STD_ERROR_HANDLE, nullptr);
  }
  FreeConsole();
  opened = false;
}

STARTUPINFOA exec_startup(int32_t forms, const ExecConsole* console) {
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  // Without this form the console argument is ignored and the three handles stay null.
  if (forms & EXEC_FORM_HANDLES) {
    startup.dwFlags |= STARTF_USESTDHANDLES;
    if (console != nullptr) {
      startup.hStdInput = console->handles[0];
      startup.hStdOutput = console->handles[1];
      startup.hStdError = console->handles[2];
    } else {
      startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
      startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
      startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
  }
  if (forms & EXEC_FORM_HIDDEN) {
    // wShowWindow is read only when this flag is set; since kHide is 0, the value alone would
    // change nothing.
    startup.dwFlags |= STARTF_USESHOWWINDOW;
    startup.wShowWindow = kHide;
  }
  return startup;
}

const char* exec_interpreter(void) { return btk_getenv("COMSPEC"); }

// Null means TMP is unset or, when checked, not writable. Passed on as the directory of
// exec_create, it makes the child begin in this process's current directory.
const char* exec_temp_directory(bool check_writable) {
  const char* tmp = btk_getenv("TMP");
  if (tmp == nullptr) return nullptr;
  if (!check_writable) return tmp;
  pfa* h = pfa_new_from_name(tmp);
  if (h == nullptr) return nullptr;
  const bool writable = pfa_access(h, kWrite) == 1;
  pfa_free_pro_file(&h);
  return writable ? tmp : nullptr;
}

bool exec_create(const char* application, const char* line, DWORD flags, const char* directory, STARTUPINFOA* startup,
                 PROCESS_INFORMATION* started) {
  // Zeroed before the start, so exec_close finds null handles and does nothing if the start fails.
  memset(started, 0, sizeof *started);
  // The call may write into the line, so it gets a copy.
  std::string copy(line != nullptr ? line : "");
  return btk_CreateProcess(application, copy.data(), nullptr, nullptr, FALSE, flags, nullptr, directory, startup,
                           started) != FALSE;
}

// Blocks without a time limit. Codes above INT32_MAX come back negative: 0xC0000005 gives
// -1073741819, and 0xFFFFFFFF gives the same -1 as a failed query.
int32_t exec_wait(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return -1;
  return static_cast<int32_t>(code);
}

void exec_close(PROCESS_INFORMATION* started) {
  if (started->hThread != nullptr) CloseHandle(started->hThread);
  if (started->hProcess != nullptr) CloseHandle(started->hProcess);
  // Cleared so that a second call closes nothing twice.
  started->hThread = started->hProcess = nullptr;
}

extern "C" int32_t pro_hide_own_window_proc(struct HWND__* window, int64_t data) {
  const DWORD thread = *reinterpret_cast<const DWORD*>(data);
  if (GetWindowThreadProcessId(window, nullptr) != thread) return TRUE;
  ShowWindow(window, SW_HIDE);
  return FALSE;  // the first one only
}

void exec_hide_own_window(void) {
  DWORD thread = GetCurrentThreadId();
  // EnumWindows returns only after the walk has ended, so the callback can read the local thread
  // id through its address.
  EnumWindows(pro_hide_own_window_proc, reinterpret_cast<LPARAM>(&thread));
}
