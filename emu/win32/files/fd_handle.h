/* The object behind a file or pipe handle (emu/win32 only). */
#ifndef EMU_WIN32_FD_HANDLE_H
#define EMU_WIN32_FD_HANDLE_H

#include "emu/win32/files/fileio.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct emu_fd_object {
  int fd;
  int is_pipe;
  int inheritable;
  int write_kind; /* writes: 0 not yet known, 1 cannot raise SIGPIPE, 2 can (pipes, sockets) */
  void* share;    /* the file's entry among the open files (file_share.cpp), or null */
} emu_fd_object;

/* Share modes among the handles open on one file. emu_share_acquire
   checks a new open (read and write access, share mode) of the file
   (device, inode) against those open: ERROR_SHARING_VIOLATION when either
   side's share mode forbids the other's access, else ERROR_SUCCESS with
   *entry to keep until emu_share_release. An open with neither access
   takes part in nothing (*entry null). Callers hold emu_share_lock across
   the check and the open so that two opens cannot both pass. */
void emu_share_lock(void);
void emu_share_unlock(void);
DWORD emu_share_check(unsigned long long device, unsigned long long inode, int read, int write, DWORD share);
void* emu_share_acquire(unsigned long long device, unsigned long long inode, int read, int write, DWORD share);
void emu_share_release(void* entry);

/* The object of a live file or pipe handle; null with ERROR_INVALID_HANDLE. */
emu_fd_object* emu_fd_object_of(HANDLE h);

#ifdef __cplusplus
}
#endif

#endif
