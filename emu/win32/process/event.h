/* Event objects: a signalled flag that WaitForSingleObject waits on. An
   auto-reset event is cleared again by the wait that it releases. Names are
   accepted but not shared, neither between processes nor between calls
   (each call makes a new event). */
#ifndef EMU_WIN32_EVENT_H
#define EMU_WIN32_EVENT_H

#include "emu/win32/files/fileio.h"
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCSTR name);
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

/* WaitForSingleObject's part for events. */
DWORD emu_event_wait(HANDLE event, DWORD milliseconds);

#ifdef __cplusplus
}
#endif

#endif
