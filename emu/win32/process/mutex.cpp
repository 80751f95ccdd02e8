// Mutex objects: ownership between the threads of this process under a
// pthread mutex, and for a named mutex the lock file's owner lock between
// processes, taken by the thread that has won inside the process.
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <new>
#include <string>

#include "emu/win32/core/handle.h"
#include "emu/win32/core/kernel.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/mutex_internal.h"
#include "emu/win32/text/acp_text.h"
#include "emu/win32/core/sys_seam.h"

namespace {

struct Mutex {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t freed;
  DWORD owner = 0;     // thread id; set before the lock file is won
  uint32_t count = 0;  // waits of the owner not yet released; 0 while winning the file
  std::string path;    // the lock file; empty for a mutex of this process alone
  int fd = -1;
  uint32_t handles = 0;  // under g_lock
};

// Named mutexes of this process by lock file, so that every handle of one
// name leads to one object.
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
std::map<std::string, Mutex*>* g_named = nullptr;

Mutex* new_mutex() {
  Mutex* m = new (std::nothrow) Mutex();
  if (m == nullptr) return nullptr;
  // Waits measure their time on the monotonic clock.
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(&m->freed, &attr);
  pthread_condattr_destroy(&attr);
  return m;
}

void delete_mutex(Mutex* m) {
  if (m->fd >= 0) emu_sys_close(m->fd);  // drops both locks of this process
  pthread_cond_destroy(&m->freed);
  pthread_mutex_destroy(&m->lock);
  delete m;
}

void close_mutex(void* object) {
  Mutex* m = static_cast<Mutex*>(object);
  pthread_mutex_lock(&g_lock);
  const bool last = --m->handles == 0;
  if (last && !m->path.empty()) {
    g_named->erase(m->path);
    if (g_named->empty()) {
      delete g_named;
      g_named = nullptr;
    }
  }
  pthread_mutex_unlock(&g_lock);
  if (last) delete_mutex(m);
}

// A handle for one more reference to m (taken by the caller under g_lock
// or on a new object); the reference is given back when no handle can be
// made.
HANDLE handle_for(Mutex* m) {
  HANDLE h = emu_handle_alloc(EMU_HANDLE_MUTEX, m, close_mutex);
  if (h == nullptr) {
    const DWORD error = GetLastError();
    close_mutex(m);
    SetLastError(error);
  }
  return h;
}

HANDLE fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// The object of a name for one more handle: the one this process has, or
// one made from the lock file. *existed tells whether the mutex existed.
Mutex* named(const char16_t* name, bool create, bool take_owner, bool* existed, DWORD* error) {
  std::string path;
  *error = emu_mutex::file_of_name(name, &path);
  if (*error != ERROR_SUCCESS) return nullptr;
  pthread_mutex_lock(&g_lock);
  Mutex* m = nullptr;
  if (g_named != nullptr) {
    auto found = g_named->find(path);
    if (found != g_named->end()) m = found->second;
  }
  if (m != nullptr) {
    *existed = true;
  } else if (g_named == nullptr && (g_named = new (std::nothrow) std::map<std::string, Mutex*>()) == nullptr) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
  } else if ((m = new_mutex()) == nullptr) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
  } else {
    // Under g_lock, so that two threads never open the same name twice.
    *error = emu_mutex::open_file(path, create, take_owner, &m->fd, existed);
    if (*error == ERROR_SUCCESS) {
      try {
        m->path = path;
        (*g_named)[path] = m;
      } catch (const std::bad_alloc&) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
      }
    }
    if (*error != ERROR_SUCCESS) {
      delete_mutex(m);
      m = nullptr;
    } else if (!*existed && take_owner) {
      m->owner = GetCurrentThreadId();
      m->count = 1;
    }
  }
  if (m != nullptr) ++m->handles;
  if (g_named != nullptr && g_named->empty()) {
    delete g_named;
    g_named = nullptr;
  }
  pthread_mutex_unlock(&g_lock);
  return m;
}

uint64_t now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
}

// Waits with m->lock held until no thread of this process owns m; false
// when the time (an absolute monotonic ms deadline) ran out first.
bool await_free(Mutex* m, DWORD milliseconds, uint64_t deadline) {
  while (m->owner != 0) {
    if (milliseconds == INFINITE) {
      pthread_cond_wait(&m->freed, &m->lock);
      continue;
    }
    timespec until;
    until.tv_sec = static_cast<time_t>(deadline / 1000);
    until.tv_nsec = static_cast<decltype(until.tv_nsec)>(deadline % 1000 * 1000000u);
    if (pthread_cond_timedwait(&m->freed, &m->lock, &until) == ETIMEDOUT && m->owner != 0) return false;
  }
  return true;
}

// Ownership inside the process ends: another thread may take it.
void give_up(Mutex* m) {
  pthread_mutex_lock(&m->lock);
  m->owner = 0;
  m->count = 0;
  pthread_cond_broadcast(&m->freed);
  pthread_mutex_unlock(&m->lock);
}

}  // namespace

extern "C" HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initial_owner, LPCWSTR name) {
  bool existed = false;
  Mutex* m = nullptr;
  if (name == nullptr || name[0] == 0) {
    m = new_mutex();
    if (m == nullptr) return fail(ERROR_NOT_ENOUGH_MEMORY);
    m->handles = 1;
    if (initial_owner) {
      m->owner = GetCurrentThreadId();
      m->count = 1;
    }
  } else {
    DWORD error = ERROR_SUCCESS;
    m = named(name, true, initial_owner != FALSE, &existed, &error);
    if (m == nullptr) return fail(error);
  }
  HANDLE h = handle_for(m);
  if (h != nullptr) SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

extern "C" HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  if (name == nullptr || name[0] == 0) return fail(ERROR_INVALID_PARAMETER);
  bool existed = false;
  DWORD error = ERROR_SUCCESS;
  Mutex* m = named(name, false, false, &existed, &error);
  return m != nullptr ? handle_for(m) : fail(error);
}

namespace {

// An A call over its W form: the name (null stays null) from the ANSI code
// page.
template <typename WideCall>
HANDLE through_wide_name(LPCSTR name, WideCall call) {
  if (name == nullptr) return call(nullptr);
  char16_t* wide = emu_reg_acp_to_utf16_dup(name);
  if (wide == nullptr) return fail(ERROR_NOT_ENOUGH_MEMORY);
  HANDLE h = call(wide);
  free(wide);
  return h;
}

}  // namespace

extern "C" HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name) {
  return through_wide_name(name, [&](LPCWSTR wide) { return CreateMutexW(attributes, initial_owner, wide); });
}

extern "C" HANDLE OpenMutexA(DWORD access, BOOL inherit, LPCSTR name) {
  return through_wide_name(name, [&](LPCWSTR wide) { return OpenMutexW(access, inherit, wide); });
}

extern "C" BOOL ReleaseMutex(HANDLE mutex) {
  Mutex* m = static_cast<Mutex*>(emu_handle_object(mutex, EMU_HANDLE_MUTEX));
  if (m == nullptr) return FALSE;
  pthread_mutex_lock(&m->lock);
  if (m->owner != GetCurrentThreadId() || m->count == 0) {
    pthread_mutex_unlock(&m->lock);
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--m->count == 0) {
    if (m->fd >= 0) emu_mutex::unlock_owner(m->fd);
    m->owner = 0;
    pthread_cond_broadcast(&m->freed);
  }
  pthread_mutex_unlock(&m->lock);
  return TRUE;
}

extern "C" DWORD emu_mutex_wait(HANDLE mutex, DWORD milliseconds) {
  Mutex* m = static_cast<Mutex*>(emu_handle_object(mutex, EMU_HANDLE_MUTEX));
  if (m == nullptr) return WAIT_FAILED;
  const DWORD self = GetCurrentThreadId();
  const uint64_t start = now_ms();
  const uint64_t deadline = start + (milliseconds == INFINITE ? 0 : milliseconds);
  pthread_mutex_lock(&m->lock);
  if (m->owner == self && m->count > 0) {
    ++m->count;
    pthread_mutex_unlock(&m->lock);
    return WAIT_OBJECT_0;
  }
  if (!await_free(m, milliseconds, deadline)) {
    pthread_mutex_unlock(&m->lock);
    return WAIT_TIMEOUT;
  }
  m->owner = self;  // won inside the process; the file may still be held elsewhere
  pthread_mutex_unlock(&m->lock);
  DWORD result = WAIT_OBJECT_0;
  if (m->fd >= 0) {
    const uint64_t now = now_ms();
    const DWORD left = milliseconds == INFINITE ? INFINITE : now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    DWORD error = ERROR_SUCCESS;
    result = emu_mutex::lock_owner(m->fd, left, &error);
    if (result == WAIT_TIMEOUT || result == WAIT_FAILED) {
      give_up(m);
      if (result == WAIT_FAILED) SetLastError(error);
      return result;
    }
  }
  pthread_mutex_lock(&m->lock);
  m->count = 1;
  pthread_mutex_unlock(&m->lock);
  return result;
}
