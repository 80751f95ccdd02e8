// WaitForMultipleObjects: each object offers a descriptor that polls
// readable when it may be signalled; the wait polls them all and then asks
// each object in index order, with its own zero-time wait, whether it is
// signalled, which also takes an auto-reset event.
#include <errno.h>
#include <poll.h>
#include <time.h>

#include "emu/win32/files/change_notify.h"
#include "emu/win32/process/event.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/process.h"
#include "emu/win32/process/thread.h"
#include "emu/win32/process/wait.h"
#include "emu/win32/process/wait_internal.h"

namespace {

// Objects without a descriptor (a process without a pidfd) are asked
// again this often.
constexpr int kRecheckMs = 5;

DWORD fail(DWORD error) {
  SetLastError(error);
  return WAIT_FAILED;
}

// WaitForSingleObject of time-out 0 for a handle of the kind.
DWORD try_take(int kind, HANDLE h) {
  if (kind == EMU_HANDLE_EVENT) return emu_event_wait(h, 0);
  if (kind == EMU_HANDLE_OWN_THREAD) return emu_thread_wait(h, 0);
  if (kind == EMU_HANDLE_CHANGE) return emu_change_wait(h, 0);
  return emu_process_wait(h, 0);
}

int64_t now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

extern "C" DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) return fail(ERROR_INVALID_PARAMETER);
  if (wait_all) return fail(ERROR_NOT_SUPPORTED);
  int kinds[MAXIMUM_WAIT_OBJECTS];
  pollfd fds[MAXIMUM_WAIT_OBJECTS];
  bool recheck = false;
  for (DWORD i = 0; i < count; ++i) {
    kinds[i] = emu_handle_kind(handles[i]);
    if (kinds[i] == EMU_HANDLE_EVENT)
      fds[i].fd = emu_event_wait_fd(handles[i]);
    else if (kinds[i] == EMU_HANDLE_OWN_THREAD)
      fds[i].fd = emu_thread_wait_fd(handles[i]);
    else if (kinds[i] == EMU_HANDLE_PROCESS || kinds[i] == EMU_HANDLE_THREAD)
      fds[i].fd = emu_process_wait_fd(handles[i]);
    else if (kinds[i] == EMU_HANDLE_CHANGE)
      fds[i].fd = emu_change_wait_fd(handles[i]);
    else
      return fail(ERROR_INVALID_HANDLE);
    fds[i].events = POLLIN;
    recheck = recheck || fds[i].fd < 0;  // poll skips a negative descriptor
  }
  const int64_t deadline = now_ms() + (milliseconds == INFINITE ? 0 : milliseconds);
  for (;;) {
    for (DWORD i = 0; i < count; ++i) {
      const DWORD r = try_take(kinds[i], handles[i]);
      if (r == WAIT_OBJECT_0) return WAIT_OBJECT_0 + i;
      if (r == WAIT_FAILED) return WAIT_FAILED;
    }
    int timeout = -1;
    if (milliseconds != INFINITE) {
      const int64_t left = deadline - now_ms();
      if (left <= 0) return WAIT_TIMEOUT;
      timeout = left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
    }
    if (recheck && (timeout < 0 || timeout > kRecheckMs)) timeout = kRecheckMs;
    // Readiness is only a hint: another waiter may take the object first,
    // and the loop then asks again. EINTR asks again too.
    poll(fds, count, timeout);
  }
}
