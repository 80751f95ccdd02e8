// Event objects over a mutex and a condition variable, with an eventfd
// that is readable exactly while the event is signalled, for waits on
// several objects.
#include "emu/win32/process/event.h"

#include <errno.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <new>

#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/wait_internal.h"

namespace {

struct Event {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
  bool manual_reset = false;
  bool signalled = false;
  int fd = -1;
};

// With e->lock held: the flag and the eventfd's count (0 or 1) change
// together.
void mark_locked(Event* e, bool signalled) {
  if (signalled != e->signalled) {
    uint64_t v = 1;
    ssize_t done;
    do {
      done = signalled ? write(e->fd, &v, sizeof v) : read(e->fd, &v, sizeof v);
    } while (done < 0 && errno == EINTR);
  }
  e->signalled = signalled;
}

// Unlocks at the end of a scope, also when a cancelled thread unwinds out
// of the condition wait (which takes the lock again first).
struct Locked {
  pthread_mutex_t* lock;
  ~Locked() { pthread_mutex_unlock(lock); }
};

void close_event(void* object) {
  Event* e = static_cast<Event*>(object);
  if (e->fd >= 0) close(e->fd);
  pthread_cond_destroy(&e->changed);
  pthread_mutex_destroy(&e->lock);
  delete e;
}

Event* event_of(HANDLE h) { return static_cast<Event*>(emu_handle_object(h, EMU_HANDLE_EVENT)); }

BOOL set_state(HANDLE h, bool signalled) {
  Event* e = event_of(h);
  if (e == nullptr) return FALSE;
  pthread_mutex_lock(&e->lock);
  mark_locked(e, signalled);
  if (signalled) pthread_cond_broadcast(&e->changed);
  pthread_mutex_unlock(&e->lock);
  return TRUE;
}

}  // namespace

extern "C" HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCWSTR) {
  Event* e = new (std::nothrow) Event();
  if (e == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  e->manual_reset = manual_reset != FALSE;
  e->signalled = initial_state != FALSE;
  e->fd = eventfd(e->signalled ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (e->fd < 0) {
    SetLastError(emu_win32_error_from_errno(errno));
    close_event(e);
    return nullptr;
  }
  HANDLE h = emu_handle_alloc(EMU_HANDLE_EVENT, e, close_event);
  if (h == nullptr) close_event(e);
  return h;
}

extern "C" HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCSTR) {
  // The name is not used, so it needs no conversion.
  return CreateEventW(attributes, manual_reset, initial_state, nullptr);
}

extern "C" BOOL SetEvent(HANDLE event) { return set_state(event, true); }

extern "C" BOOL ResetEvent(HANDLE event) { return set_state(event, false); }

extern "C" DWORD emu_event_wait(HANDLE event, DWORD milliseconds) {
  Event* e = event_of(event);
  if (e == nullptr) return WAIT_FAILED;
  timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  pthread_mutex_lock(&e->lock);
  Locked held{&e->lock};
  int rc = 0;
  while (!e->signalled && rc != ETIMEDOUT && milliseconds != 0) {
    rc = milliseconds == INFINITE ? pthread_cond_wait(&e->changed, &e->lock)
                                  : pthread_cond_timedwait(&e->changed, &e->lock, &deadline);
  }
  bool released = e->signalled;
  if (released && !e->manual_reset) mark_locked(e, false);
  return released ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

extern "C" int emu_event_wait_fd(HANDLE event) {
  Event* e = event_of(event);
  return e == nullptr ? -1 : e->fd;
}
