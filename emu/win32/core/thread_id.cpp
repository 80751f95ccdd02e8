// Thread and process ids. The thread id is the kernel's, so it is never 0
// and is unique among live threads of the process. It is not cached: a
// forked child (a death test, a spawned helper) must see its own id.
#include <unistd.h>

#include "emu/win32/core/kernel.h"

extern "C" DWORD GetCurrentThreadId(void) { return static_cast<DWORD>(gettid()); }

extern "C" DWORD GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }
