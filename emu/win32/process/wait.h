/* Waiting for one object or for the first of several. */
#ifndef EMU_WIN32_WAIT_H
#define EMU_WIN32_WAIT_H

#include "emu/win32/files/fileio.h"
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MAXIMUM_WAIT_OBJECTS 64u

/* WAIT_OBJECT_0 when the object is signalled within the time (a file is
   always signalled, a pipe when it can be read without blocking),
   WAIT_TIMEOUT, or WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that
   cannot be waited on. */
DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);

/* Waits until one of the handles is signalled: a process or a thread that
   has ended, an event that is set (an auto-reset event is cleared again by
   the wait it releases), a change notification with changes queued. WAIT_OBJECT_0 + the lowest index of a signalled
   handle, or WAIT_TIMEOUT. WAIT_FAILED with ERROR_INVALID_PARAMETER for
   no handles, more than MAXIMUM_WAIT_OBJECTS or a null array,
   ERROR_INVALID_HANDLE when one is no process, thread, event or change handle,
   ERROR_NOT_SUPPORTED for a wait for all of them. */
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds);

#ifdef __cplusplus
}
#endif

#endif
