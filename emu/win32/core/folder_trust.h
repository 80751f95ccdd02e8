/* Whether others than the caller could change what a folder holds: a
   folder someone else owns or may write to, or one below such a folder,
   could have its entries (or itself) swapped for theirs at any moment. */
#ifndef EMU_WIN32_FOLDER_TRUST_H
#define EMU_WIN32_FOLDER_TRUST_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The folder itself may be shared like /tmp (sticky: others may add
   entries but not touch the caller's) or must be closed to others. */
enum { EMU_FOLDER_MAY_BE_STICKY = 0, EMU_FOLDER_CLOSED = 1 };

/* Null when the Linux folder path and every folder above it, spelt as
   given and with its links resolved, belong to the caller or root and no
   one else may write to them; a folder above may be sticky. Else why not
   ("anyone may write to it", "its group may write to it", "owned by
   another user", "not a folder", or the failed look-up's text), with the
   folder concerned in where (cut to size). A missing folder counts as
   missing, not as a reason: *missing is set and null returned when the
   folders above it pass. */
const char* emu_folder_others_control(const char* path, int policy, char* where, size_t size, int* missing);

#ifdef __cplusplus
}
#endif

#endif
