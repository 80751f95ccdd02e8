/* Shared within the Windows stand-in: the lock every change and every scan
   of environ holds, and the calls made with it held. */
#ifndef EMU_WIN32_ENV_STORE_H
#define EMU_WIN32_ENV_STORE_H

#include <stddef.h>

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Environment: every change and every scan of environ made here holds this
   lock. */
void emu_env_lock(void);
void emu_env_unlock(void);

/* With the lock held: the entry of environ whose name is name (namelen
   bytes) exactly, else one that differs only in case; null if none. */
const char* emu_env_find_locked(const char* name, size_t namelen);

/* With the lock held: sets name to a copy of value, reusing the stored
   spelling of a case variant; a null value removes every case variant.
   Returns 0 or a Windows error code. */
DWORD emu_env_set_locked(const char* name, size_t namelen, const char* value);

#ifdef __cplusplus
}

#include <string>

/* A copy of the variable's value read under the lock (the exact name, as
   the system's own variables are spelled); empty when unset. */
std::string emu_env_copy(const char* name);
#endif

#endif
