/* Shared between the mutex sources of emu/win32 only: where a named
   mutex's lock file is and the locks taken on it (mutex.h tells the
   rules). */
#ifndef EMU_WIN32_MUTEX_INTERNAL_H
#define EMU_WIN32_MUTEX_INTERNAL_H

#include "emu/win32/process/mutex.h"

#ifdef __cplusplus
#include <string>

namespace emu_mutex {

// The lock file of a mutex name (not null, not empty) in the runtime
// folder, which is made when missing. ERROR_SUCCESS or the error: the
// name rules of mutex.h, ERROR_INVALID_NAME for a name that is not
// UTF-16, ERROR_ACCESS_DENIED for a folder that is not the user's alone.
DWORD file_of_name(const char16_t* name, std::string* path);

// Opens the lock file (made when create is set) and takes the read lock
// that shows this process has the mutex. *existed tells whether another
// process had it already; without create, a mutex that no process has
// gives ERROR_FILE_NOT_FOUND. With take_owner a mutex made now is owned by
// the caller from the start. ERROR_SUCCESS with *fd, or the error.
DWORD open_file(const std::string& path, bool create, bool take_owner, int* fd, bool* existed);

// Takes the owner's write lock within the time: WAIT_OBJECT_0,
// WAIT_ABANDONED (its last owner's process ended holding it),
// WAIT_TIMEOUT, or WAIT_FAILED with *error.
DWORD lock_owner(int fd, DWORD milliseconds, DWORD* error);
void unlock_owner(int fd);

}  // namespace emu_mutex
#endif

#endif
