/* A descriptor seek that fails without moving when the new position would
   not fit the caller's width: the 32-bit positions of the C runtime's
   _lseek and of SetFilePointer without a high part. */
#ifndef EMU_WIN32_SEEK_WITHIN_H
#define EMU_WIN32_SEEK_WITHIN_H

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Moves fd as lseek(fd, offset, whence) does when the new position is at
   most limit, and answers it. A new position above limit fails with
   EOVERFLOW, one before the start with EINVAL; a failed call leaves the
   position where it was. The new position is worked out before moving
   (the end of a plain file is its size); only the end of something else,
   known by going there, is gone to and left again when past the limit. */
off_t emu_seek_within(int fd, off_t offset, int whence, off_t limit);

#ifdef __cplusplus
}
#endif

#endif
