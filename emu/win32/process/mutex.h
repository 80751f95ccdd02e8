/* Mutex objects. A mutex is owned by one thread at a time; the owner may
   wait on it again, and each wait is taken back by one ReleaseMutex.
   WaitForSingleObject takes a mutex that is free (or already the caller's).

   A named mutex is shared by every process of the user. Within a process
   all handles of one name lead to one object. Between processes the name
   stands for a lock file in the per-user runtime folder
   ($XDG_RUNTIME_DIR/qevparts-objects, else /tmp/qevparts-objects-<uid>,
   made with mode 0700; a folder owned by another user or open to others
   is refused with ERROR_ACCESS_DENIED). The owning thread holds a write
   lock on the file's first byte, so a thread of another process waits
   until the mutex is released or its owner's process ends: the system
   drops the lock of an ended process, and the next thread to take that
   mutex gets WAIT_ABANDONED (and owns it). Every process with a handle
   holds a read lock on the second byte; the mutex exists while one does.

   Names: "Local\" before a name is dropped (there is one session);
   "Global\" is kept as part of the name; any other '\' is refused with
   ERROR_PATH_NOT_FOUND, a name above MAX_PATH units with
   ERROR_FILENAME_EXCED_RANGE. Names compare exactly, as on Windows. A null
   or empty name makes a mutex of this process alone. The wide forms take
   UTF-16, the narrow ones the ANSI code page. */
#ifndef EMU_WIN32_MUTEX_H
#define EMU_WIN32_MUTEX_H

#include "emu/win32/files/fileio.h"
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SYNCHRONIZE 0x00100000u
#define MUTEX_MODIFY_STATE 0x0001u
#define MUTEX_ALL_ACCESS 0x001F0001u

#define WAIT_ABANDONED 0x00000080u
#define ERROR_NOT_OWNER 288u

/* A new handle to the mutex of that name, made when it does not exist yet
   (then owned by the caller when initial_owner is set). When it existed the
   last error is ERROR_ALREADY_EXISTS and initial_owner is ignored, else
   ERROR_SUCCESS. Null with the error on failure. The security attributes
   are ignored. */
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCSTR name);
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initial_owner, LPCWSTR name);

/* A new handle to an existing named mutex; null with ERROR_FILE_NOT_FOUND
   when none of that name exists, ERROR_INVALID_PARAMETER for a null or
   empty name. The access mask and the inherit flag are ignored. */
HANDLE OpenMutexA(DWORD access, BOOL inherit, LPCSTR name);
HANDLE OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name);

/* Gives back one wait of the calling thread; the last one frees the
   mutex. FALSE with ERROR_NOT_OWNER when the caller does not own it. */
BOOL ReleaseMutex(HANDLE mutex);

/* WaitForSingleObject's part for mutexes: WAIT_OBJECT_0, WAIT_ABANDONED,
   WAIT_TIMEOUT, or WAIT_FAILED with the error. */
DWORD emu_mutex_wait(HANDLE mutex, DWORD milliseconds);

#ifdef __cplusplus
}
#endif

#endif
