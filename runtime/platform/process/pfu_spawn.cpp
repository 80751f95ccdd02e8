// Starting a command as a child process with given standard handles.
#include <string.h>

#include "emu/win32/console/console.h"
#include "emu/win32/core/handle.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/process/pfu_process.h"
#include "runtime/text/pro_strutil.h"

namespace {

// Starts a command as a child process and hands back a record that owns its process handle.
// pfu_spawn fills in the standard handles, trims a private copy of the command, creates the
// process and wraps it with pro_subproc_new. The caller's record pointer is written only on
// success. pfu_spawn_with_streams merely takes the handles out of the streams and calls it with
// the detached flag.
constexpr WORD kHideWindow = 0;  // SW_HIDE

HANDLE own_unless_given(void* given, DWORD which) { return given != nullptr ? given : GetStdHandle(which); }

}  // namespace

extern "C" PF_Status pfu_spawn(const char* command, void* input, void* output, void* error, Pro_subproc** record,
                               int32_t flags) {
  if (command == nullptr || record == nullptr) return PF_INVALID_ARG;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // With this flag the child takes all three handles from the structure, so a stream not given
  // must be filled with the caller's own.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = own_unless_given(input, STD_INPUT_HANDLE);
  startup.hStdOutput = own_unless_given(output, STD_OUTPUT_HANDLE);
  startup.hStdError = own_unless_given(error, STD_ERROR_HANDLE);
  if (flags & PFU_SPAWN_HIDDEN) {
    startup.dwFlags |= STARTF_USESHOWWINDOW;
    startup.wShowWindow = kHideWindow;
  }
  // The trim works in place, so on a copy of the caller's text.
  const size_t length = strlen(command);
  // Keeps length + 1 within 32 bits: 4294967295 would wrap to 0 and allocate nothing for the copy
  // below.
  if (length >= UINT32_MAX) return PF_INVALID_ARG;
  char* copy = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(length + 1)));
  if (copy == nullptr) return PF_NO_MEMORY;
  memcpy(copy, command, length + 1);
  PROCESS_INFORMATION started = {};
  // The hidden flag wins when both bits are set, so 3 gives the default creation flags, while 0
  // starts detached just as 1 does.
  const DWORD creation = flags & PFU_SPAWN_HIDDEN ? 0 : DETACHED_PROCESS;
  // With no program name passed, the first word of the command names it. TRUE lets the child
  // inherit handles, but only those marked inheritable, so given handles must be.
  const BOOL ok = btk_CreateProcess(nullptr, pro_trim_blanks(copy), nullptr, nullptr, TRUE, creation, nullptr, nullptr,
                                    &startup, &started);
  // Taken before the copy is freed, since freeing could change the last error.
  const PF_Status failure = ok ? PF_OK : pfu_os_failure_status();
  memmgr_freemem(copy);
  if (!ok) return failure;
  // The record owns the process handle; the thread handle is not needed.
  CloseHandle(started.hThread);
  Pro_subproc* made = pro_subproc_new(PRO_SUBPROC_PROCESS, static_cast<int32_t>(started.dwProcessId), started.hProcess);
  if (made == nullptr) {
    // The child already runs but no record can be handed out, so it is ended rather than left
    // running while the caller sees a failure.
    TerminateProcess(started.hProcess, static_cast<UINT>(-1));
    CloseHandle(started.hProcess);
    return PF_NO_MEMORY;
  }
  *record = made;
  return PF_OK;
}

extern "C" PF_Status pfu_spawn_with_streams(const char* command, PF_File_Ptr input, PF_File_Ptr output,
                                            PF_File_Ptr error, Pro_subproc** record) {
  return pfu_spawn(command, input != nullptr ? input->handle : nullptr, output != nullptr ? output->handle : nullptr,
                   error != nullptr ? error->handle : nullptr, record, PFU_SPAWN_DETACHED);
}
