/* The object behind a file or pipe handle (emu/win32 only). */
#ifndef EMU_WIN32_FD_HANDLE_H
#define EMU_WIN32_FD_HANDLE_H

#include "emu/win32/fileio.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct emu_fd_object {
  int fd;
  int is_pipe;
  int inheritable;
} emu_fd_object;

/* The object of a live file or pipe handle; null with ERROR_INVALID_HANDLE. */
emu_fd_object* emu_fd_object_of(HANDLE h);

#ifdef __cplusplus
}
#endif

#endif
