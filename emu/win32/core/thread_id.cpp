// Thread and process ids. The thread id is the kernel's, so it is never 0
// and is unique among live threads of the process. Critical sections and
// mutexes ask for it on every entry, so each thread keeps it after the
// first system call. A forked child (a death test, a spawned helper) is a
// new thread with a copy of the parent's memory: the fork hook forgets the
// copied id there, so the child asks the kernel for its own.
#include <pthread.h>
#include <unistd.h>

#include "emu/win32/core/kernel.h"

namespace {

thread_local DWORD t_thread_id = 0;

void forget_thread_id() { t_thread_id = 0; }

}  // namespace

extern "C" DWORD GetCurrentThreadId(void) {
  if (t_thread_id == 0) {
    // Registered once per load of this code; unloading removes the hook.
    static const int fork_hook = pthread_atfork(nullptr, nullptr, forget_thread_id);
    (void)fork_hook;
    t_thread_id = static_cast<DWORD>(gettid());
  }
  return t_thread_id;
}

extern "C" DWORD GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }
