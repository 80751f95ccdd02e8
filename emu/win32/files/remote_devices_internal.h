/* Used by emu/win32's kept folder names and stored attributes only: which
   devices hold file systems whose files other machines change. inotify
   hears nothing of such a change and the server's clock sets its status
   times, so what was read there is read again rather than kept. Decided
   by the file system's type (statfs), once per device. Thread-safe. */
#ifndef EMU_WIN32_REMOTE_DEVICES_INTERNAL_H
#define EMU_WIN32_REMOTE_DEVICES_INTERNAL_H

#include <sys/types.h>

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* TRUE when device dev, on which path lies, is a network or user-space
   (FUSE) file system, or when its type cannot be read; FALSE for a local
   one. The first question about a device reads the type of path; later
   ones find the answer kept. */
BOOL emu_device_is_remote(dev_t dev, const char* path);

/* For tests: TRUE makes dev answer as remote whatever its type; FALSE
   takes the declaration back. Declare before the device's folders are
   looked at: what was kept before stays. */
void emu_declare_remote_device(dev_t dev, BOOL remote);

#ifdef __cplusplus
}
#endif

#endif
