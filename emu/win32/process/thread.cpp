// Threads that CreateThread starts: a detached pthread running the start
// function, and an object that outlives it until its last handle is
// closed. The object keeps the exit code and an eventfd that becomes
// readable when the thread ends, which every wait polls. However the
// thread ends (return, ExitThread, cancellation by TerminateThread), the
// destructor of a guard on its stack records the end.
#include "emu/win32/process/thread.h"

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/process.h"
#include "emu/win32/process/wait_internal.h"

namespace {

struct Thread {
  std::atomic<int> refs{2};  // the handle and the running thread
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID argument = nullptr;
  int fd = -1;  // eventfd: readable once the thread has ended
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t started_cond = PTHREAD_COND_INITIALIZER;
  pthread_t thread{};
  pid_t tid = 0;  // 0 until the thread runs
  bool ended = false;
  bool terminated = false;  // TerminateThread fixed the exit code
  bool exiting = false;     // ExitThread fixed the exit code
  DWORD exit_code = STILL_ACTIVE;
};

thread_local Thread* t_self = nullptr;

void destroy(Thread* t) {
  if (t->fd >= 0) close(t->fd);
  pthread_cond_destroy(&t->started_cond);
  pthread_mutex_destroy(&t->lock);
  delete t;
}

void release(Thread* t) {
  if (t->refs.fetch_sub(1) == 1) destroy(t);
}

void close_thread(void* object) { release(static_cast<Thread*>(object)); }

// Records the end of the thread when it leaves run(), by any way.
struct EndGuard {
  Thread* t;
  DWORD result = 0;
  ~EndGuard() {
    // A cancellation that arrives now must not unwind out of a destructor.
    int old_state;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_state);
    // The thread gives up its share in the same step that marks it ended,
    // so a waiter that saw the end and closes the last handle frees the
    // object (and its descriptor) at once.
    pthread_mutex_lock(&t->lock);
    if (!t->terminated && !t->exiting) t->exit_code = result;
    t->ended = true;
    uint64_t one = 1;
    while (write(t->fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    const bool last = t->refs.fetch_sub(1) == 1;
    pthread_mutex_unlock(&t->lock);
    t_self = nullptr;
    if (last) destroy(t);
  }
};

void* run(void* object) {
  Thread* t = static_cast<Thread*>(object);
  t_self = t;
  pthread_mutex_lock(&t->lock);
  t->tid = gettid();
  pthread_cond_broadcast(&t->started_cond);
  pthread_mutex_unlock(&t->lock);
  EndGuard guard{t};
  guard.result = t->start(t->argument);
  return nullptr;
}

Thread* thread_of(HANDLE h) { return static_cast<Thread*>(emu_handle_object(h, EMU_HANDLE_OWN_THREAD)); }

}  // namespace

extern "C" HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID argument,
                               DWORD flags, LPDWORD id) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (flags & CREATE_SUSPENDED) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  Thread* t = new (std::nothrow) Thread();
  if (t == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  t->start = start;
  t->argument = argument;
  t->fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (t->fd < 0) {
    SetLastError(emu_win32_error_from_errno(errno));
    t->refs = 1;
    release(t);
    return nullptr;
  }
  HANDLE h = emu_handle_alloc(EMU_HANDLE_OWN_THREAD, t, close_thread);
  if (h == nullptr) {
    t->refs = 1;
    release(t);
    return nullptr;
  }
  pthread_attr_t attr;
  int err = pthread_attr_init(&attr);
  if (err == 0) {
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    err = pthread_create(&t->thread, &attr, run, t);
    pthread_attr_destroy(&attr);
  }
  if (err != 0) {
    t->refs = 1;  // only the handle holds it
    CloseHandle(h);
    SetLastError(err == EAGAIN || err == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : emu_win32_error_from_errno(err));
    return nullptr;
  }
  // The id is the kernel's, which only the new thread can tell.
  pthread_mutex_lock(&t->lock);
  while (t->tid == 0) pthread_cond_wait(&t->started_cond, &t->lock);
  const pid_t tid = t->tid;
  pthread_mutex_unlock(&t->lock);
  if (id != nullptr) *id = static_cast<DWORD>(tid);
  return h;
}

extern "C" void ExitThread(DWORD code) {
  Thread* t = t_self;
  if (t != nullptr) {
    pthread_mutex_lock(&t->lock);
    if (!t->terminated) {
      t->exiting = true;
      t->exit_code = code;
    }
    pthread_mutex_unlock(&t->lock);
  }
  pthread_exit(nullptr);
}

extern "C" BOOL TerminateThread(HANDLE thread, DWORD code) {
  Thread* t = thread_of(thread);
  if (t == nullptr) return FALSE;
  // Under the lock the thread cannot finish, so its pthread_t still names
  // it when the cancellation goes.
  pthread_mutex_lock(&t->lock);
  const bool ended = t->ended;
  if (!ended && !t->terminated) {
    t->terminated = true;
    t->exit_code = code;
    pthread_cancel(t->thread);
  }
  pthread_mutex_unlock(&t->lock);
  if (ended) SetLastError(ERROR_ACCESS_DENIED);
  return ended ? FALSE : TRUE;
}

extern "C" BOOL GetExitCodeThread(HANDLE thread, LPDWORD code) {
  if (emu_handle_kind(thread) == EMU_HANDLE_THREAD) return GetExitCodeProcess(thread, code);
  Thread* t = thread_of(thread);
  if (t == nullptr) return FALSE;
  if (code == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  pthread_mutex_lock(&t->lock);
  *code = t->ended ? t->exit_code : STILL_ACTIVE;
  pthread_mutex_unlock(&t->lock);
  return TRUE;
}

extern "C" DWORD emu_thread_wait(HANDLE thread, DWORD milliseconds) {
  Thread* t = thread_of(thread);
  if (t == nullptr) return WAIT_FAILED;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    pthread_mutex_lock(&t->lock);
    const bool ended = t->ended;
    pthread_mutex_unlock(&t->lock);
    if (ended) return WAIT_OBJECT_0;
    int timeout = -1;
    if (milliseconds != INFINITE) {
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      const int64_t spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
      if (spent >= static_cast<int64_t>(milliseconds)) return WAIT_TIMEOUT;
      const int64_t left = static_cast<int64_t>(milliseconds) - spent;
      timeout = left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left);
    }
    pollfd one = {t->fd, POLLIN, 0};
    poll(&one, 1, timeout);  // EINTR asks again
  }
}

extern "C" int emu_thread_wait_fd(HANDLE thread) {
  Thread* t = thread_of(thread);
  return t == nullptr ? -1 : t->fd;
}
