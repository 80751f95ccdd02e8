/* Threads of this process: starting one, ending it from inside or from
   outside, and its exit code. Their handles can be waited on
   (WaitForSingleObject, WaitForMultipleObjects), signalled once the thread
   has ended. */
#ifndef EMU_WIN32_THREAD_H
#define EMU_WIN32_THREAD_H

#include "emu/win32/files/fileio.h"
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID argument);

/* Starts start(argument) on a new thread; its result is the thread's exit
   code. The thread id (also the kernel's, GetCurrentThreadId inside) goes
   to *id when id is given. The stack size and the security attributes are
   ignored. Null with ERROR_INVALID_PARAMETER for a missing start,
   ERROR_NOT_SUPPORTED for CREATE_SUSPENDED, ERROR_NOT_ENOUGH_MEMORY when
   the thread cannot be made. */
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size, LPTHREAD_START_ROUTINE start, LPVOID argument,
                    DWORD flags, LPDWORD id);

/* Ends the calling thread with the exit code; the C++ objects on its stack
   are destroyed on the way. */
void ExitThread(DWORD code);

/* Ends a thread that CreateThread started by cancelling it: it stops at its
   next cancellation point (a blocking read, poll, sleep or wait), its
   stack unwound, and its exit code is code from then on. FALSE with
   ERROR_ACCESS_DENIED once it has ended, ERROR_INVALID_HANDLE for another
   kind of handle. */
BOOL TerminateThread(HANDLE thread, DWORD code);

/* STILL_ACTIVE (259) while the thread runs, then its exit code. The thread
   handle of a child process answers as GetExitCodeProcess. */
BOOL GetExitCodeThread(HANDLE thread, LPDWORD code);

/* WaitForSingleObject's part for the threads CreateThread started. */
DWORD emu_thread_wait(HANDLE thread, DWORD milliseconds);

#ifdef __cplusplus
}
#endif

#endif
