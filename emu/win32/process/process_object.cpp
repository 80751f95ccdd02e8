// The object behind process and thread handles: the child's pid and a
// pidfd to wait on, and its exit code once it is reaped. The child is
// reaped here and nowhere else: by a wait or a question that finds it
// ended, or, when its last handle is closed while it still runs, by a
// detached thread that waits for it, so it never stays a zombie.
//
// Every live object is listed by pid, so that OpenProcess of a child we
// started shares its object (and its exit code) instead of racing it for
// the status. A process that is no child of ours is watched through its
// pidfd alone: it has ended once that is readable, and Linux tells its
// exit status to its parent only, so its exit code reads 0.
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/process_internal.h"
#include "emu/win32/process/wait_internal.h"

namespace {

struct Process {
  std::atomic<int> handles{0};
  pid_t pid = 0;
  bool child = true;  // started here, so waitpid reaps it
  Process* next_live = nullptr;
  int pidfd = -1;  // -1 when the kernel gives none: waits then poll waitpid
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  bool reaped = false;
  bool terminated = false;  // TerminateProcess sent the signal
  DWORD exit_code = STILL_ACTIVE;
};

// The objects of live handles, newest first.
pthread_mutex_t g_live_lock = PTHREAD_MUTEX_INITIALIZER;
Process* g_live = nullptr;

void list_live(Process* p) {
  pthread_mutex_lock(&g_live_lock);
  p->next_live = g_live;
  g_live = p;
  pthread_mutex_unlock(&g_live_lock);
}

// A new handle's share of the live object of pid, or null.
Process* share_live(pid_t pid) {
  pthread_mutex_lock(&g_live_lock);
  Process* found = nullptr;
  for (Process* p = g_live; p != nullptr && found == nullptr; p = p->next_live) {
    if (p->pid != pid) continue;
    // An object whose last handle went is on its way out (its count never
    // rises from 0 again).
    int n = p->handles.load();
    while (n > 0 && !p->handles.compare_exchange_weak(n, n + 1)) {
    }
    if (n > 0) found = p;
  }
  pthread_mutex_unlock(&g_live_lock);
  return found;
}

bool pidfd_readable(int pidfd) {
  pollfd one = {pidfd, POLLIN, 0};
  return poll(&one, 1, 0) > 0;
}

// With p->lock held: reaps the child if it has ended (or waits for it with
// block). True once it is reaped.
bool reap_locked(Process* p, bool block) {
  if (p->reaped) return true;
  if (!p->child) {
    // Not ours to reap: ended once its pidfd is readable.
    if (block) {
      pollfd one = {p->pidfd, POLLIN, 0};
      while (poll(&one, 1, -1) < 0 && errno == EINTR) {
      }
    }
    if (!pidfd_readable(p->pidfd)) return false;
    p->reaped = true;
    if (!p->terminated) p->exit_code = 0;
    return true;
  }
  int status = 0;
  pid_t got;
  do {
    got = waitpid(p->pid, &status, block ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return false;
  p->reaped = true;
  if (got < 0)
    p->exit_code = 0;  // reaped by the system or another waiter: the status is lost
  else if (WIFEXITED(status))
    p->exit_code = static_cast<DWORD>(WEXITSTATUS(status));
  else if (WIFSIGNALED(status) && !(p->terminated && WTERMSIG(status) == SIGKILL))
    p->exit_code = 128u + static_cast<DWORD>(WTERMSIG(status));
  return true;
}

void free_process(Process* p) {
  pthread_mutex_lock(&g_live_lock);
  for (Process** link = &g_live; *link != nullptr; link = &(*link)->next_live) {
    if (*link == p) {
      *link = p->next_live;
      break;
    }
  }
  pthread_mutex_unlock(&g_live_lock);
  if (p->pidfd >= 0) close(p->pidfd);
  pthread_mutex_destroy(&p->lock);
  delete p;
}

void* reap_later(void* object) {
  Process* p = static_cast<Process*>(object);
  pthread_mutex_lock(&p->lock);
  reap_locked(p, true);
  pthread_mutex_unlock(&p->lock);
  free_process(p);
  return nullptr;
}

void close_process(void* object) {
  Process* p = static_cast<Process*>(object);
  if (p->handles.fetch_sub(1) != 1) return;
  pthread_mutex_lock(&p->lock);
  const bool ended = !p->child || reap_locked(p, false);
  pthread_mutex_unlock(&p->lock);
  if (ended) {
    free_process(p);
    return;
  }
  pthread_attr_t attr;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attr) == 0) {
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    started = pthread_create(&thread, &attr, reap_later, p) == 0;
    pthread_attr_destroy(&attr);
  }
  if (!started) free_process(p);  // the child stays a zombie until this process ends
}

Process* process_of(HANDLE h) {
  const int kind = emu_handle_kind(h);
  if (kind != EMU_HANDLE_PROCESS && kind != EMU_HANDLE_THREAD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return static_cast<Process*>(emu_handle_object(h, kind));
}

uint64_t now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
}

// Whether the child ends within the time: poll on its pidfd, or without
// one, ask waitpid every few milliseconds.
bool ends_within(Process* p, DWORD milliseconds) {
  const uint64_t deadline = now_ms() + (milliseconds == INFINITE ? 0 : milliseconds);
  for (;;) {
    pthread_mutex_lock(&p->lock);
    const bool ended = reap_locked(p, false);
    pthread_mutex_unlock(&p->lock);
    if (ended) return true;
    const uint64_t now = now_ms();
    if (milliseconds != INFINITE && now >= deadline) return false;
    int timeout =
        milliseconds == INFINITE ? -1 : static_cast<int>(deadline - now < 0x7FFFFFFF ? deadline - now : 0x7FFFFFFF);
    if (p->pidfd < 0) {
      timeout = timeout < 0 || timeout > 5 ? 5 : timeout;
      poll(nullptr, 0, timeout);
      continue;
    }
    pollfd one = {p->pidfd, POLLIN, 0};
    poll(&one, 1, timeout);  // readable once the child has ended; EINTR asks again
  }
}

}  // namespace

extern "C" BOOL emu_process_adopt(pid_t pid, LPPROCESS_INFORMATION information) {
  Process* p = new (std::nothrow) Process();
  HANDLE process = nullptr;
  HANDLE thread = nullptr;
  if (p != nullptr) {
    p->pid = pid;
    // Close-on-exec by default; the system call itself, as the library's
    // wrapper is not declared for C++ in every version.
    p->pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    p->handles = 2;
    process = emu_handle_alloc(EMU_HANDLE_PROCESS, p, close_process);
    if (process != nullptr) thread = emu_handle_alloc(EMU_HANDLE_THREAD, p, close_process);
    if (thread != nullptr) list_live(p);
  }
  if (thread == nullptr) {
    const DWORD error = p == nullptr ? ERROR_NOT_ENOUGH_MEMORY : GetLastError();
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (p != nullptr) {
      if (process != nullptr) {
        p->reaped = true;
        p->handles = 1;
        CloseHandle(process);
      } else {
        free_process(p);
      }
    }
    SetLastError(error);
    return FALSE;
  }
  information->hProcess = process;
  information->hThread = thread;
  information->dwProcessId = static_cast<DWORD>(pid);
  information->dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

extern "C" DWORD emu_process_wait(HANDLE process, DWORD milliseconds) {
  Process* p = process_of(process);
  if (p == nullptr) return WAIT_FAILED;
  return ends_within(p, milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

extern "C" BOOL GetExitCodeProcess(HANDLE process, LPDWORD code) {
  Process* p = process_of(process);
  if (p == nullptr) return FALSE;
  if (code == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  pthread_mutex_lock(&p->lock);
  reap_locked(p, false);
  *code = p->exit_code;
  pthread_mutex_unlock(&p->lock);
  return TRUE;
}

extern "C" BOOL TerminateProcess(HANDLE process, UINT code) {
  Process* p = process_of(process);
  if (p == nullptr) return FALSE;
  // Under the lock the child cannot be reaped meanwhile, so its pid still
  // names it when the signal goes.
  pthread_mutex_lock(&p->lock);
  const bool ended = reap_locked(p, false);
  if (!ended) {
    // Through the pidfd when there is one: a process that is no child of
    // ours may have been reaped by its parent and its pid reused.
    if (p->pidfd >= 0)
      syscall(SYS_pidfd_send_signal, p->pidfd, SIGKILL, nullptr, 0);
    else
      kill(p->pid, SIGKILL);
    p->terminated = true;
    p->exit_code = code;
  }
  pthread_mutex_unlock(&p->lock);
  if (ended) SetLastError(ERROR_ACCESS_DENIED);
  return ended ? FALSE : TRUE;
}

extern "C" HANDLE OpenProcess(DWORD, BOOL, DWORD id) {
  const pid_t pid = static_cast<pid_t>(id);
  if (pid <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Process* p = share_live(pid);
  if (p == nullptr) {
    // pidfd_open refuses a pid that names no process, or a thread that
    // leads none: both are an unknown process id.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
      SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    p = new (std::nothrow) Process();
    if (p == nullptr) {
      close(pidfd);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    p->pid = pid;
    p->pidfd = pidfd;
    p->child = false;
    p->handles = 1;
    list_live(p);
  }
  HANDLE h = emu_handle_alloc(EMU_HANDLE_PROCESS, p, close_process);
  if (h == nullptr) {
    const DWORD error = GetLastError();
    close_process(p);
    SetLastError(error);
  }
  return h;
}

extern "C" int emu_process_wait_fd(HANDLE process) {
  Process* p = process_of(process);
  return p == nullptr ? -1 : p->pidfd;
}
