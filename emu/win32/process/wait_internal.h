/* Shared between the waitable objects of emu/win32 only: what a wait on
   several objects needs of each kind. */
#ifndef EMU_WIN32_WAIT_INTERNAL_H
#define EMU_WIN32_WAIT_INTERNAL_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A descriptor that polls readable once the object may be signalled, or -1
   when it has none (the wait then asks again every few milliseconds).
   Whether it is signalled is then asked, and taken, with the object's wait
   of time-out 0. */
int emu_process_wait_fd(HANDLE process);
int emu_thread_wait_fd(HANDLE thread);
int emu_event_wait_fd(HANDLE event);

#ifdef __cplusplus
}
#endif

#endif
