// WaitForSingleObject for the kinds of object that can be waited on here.
#include <errno.h>
#include <poll.h>

#include "emu/win32/files/change_notify.h"
#include "emu/win32/process/event.h"
#include "emu/win32/files/fd_handle.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/mutex.h"
#include "emu/win32/process/process.h"
#include "emu/win32/process/thread.h"
#include "emu/win32/process/wait.h"
#include "emu/win32/process/wait_scale.h"

// Scales the time-out once, then passes it to the wait that belongs to the handle's kind; only
// files and pipes are decided here. A kind that no test matches fails with ERROR_INVALID_HANDLE. A
// file that is no pipe counts as signalled at once, without looking at the time-out.
extern "C" DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) {
  milliseconds = emu_wait_scaled(milliseconds);
  const int kind = emu_handle_kind(h);
  if (kind == EMU_HANDLE_EVENT) return emu_event_wait(h, milliseconds);
  if (kind == EMU_HANDLE_MUTEX) return emu_mutex_wait(h, milliseconds);
  if (kind == EMU_HANDLE_PROCESS || kind == EMU_HANDLE_THREAD) return emu_process_wait(h, milliseconds);
  if (kind == EMU_HANDLE_OWN_THREAD) return emu_thread_wait(h, milliseconds);
  if (kind == EMU_HANDLE_CHANGE) return emu_change_wait(h, milliseconds);
  if (kind != EMU_HANDLE_FILE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  emu_fd_object* o = emu_fd_object_of(h);
  if (o == nullptr) return WAIT_FAILED;
  if (!o->is_pipe) return WAIT_OBJECT_0;
  // A pipe is signalled once a read would not block: data or no writers.
  pollfd p = {o->fd, POLLIN, 0};
  // poll takes a signed int and waits without limit on -1: 5000 stays 5000, while 0x80000000 would
  // not fit and becomes -1, as INFINITE does.
  const int timeout = milliseconds == INFINITE || milliseconds > 0x7FFFFFFFu ? -1 : static_cast<int>(milliseconds);
  int ready;
  do {
    ready = poll(&p, 1, timeout);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) {
    SetLastError(emu_win32_error_from_errno(errno));
    return WAIT_FAILED;
  }
  // 0 means the time ran out; a hang-up also counts as ready.
  return ready > 0 ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}
