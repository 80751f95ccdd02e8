/* Sleep, and the kernel wait time-outs scaled by a test fixture
   (emu/win32/core/wait_scale.h). */
#ifndef EMU_WIN32_WAIT_SCALE_H
#define EMU_WIN32_WAIT_SCALE_H
#include "emu/win32/core/types.h"
#include "emu/win32/core/wait_scale.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Suspends the calling thread for the (scaled) milliseconds. */
void Sleep(DWORD milliseconds);

#ifdef __cplusplus
}
#endif

#endif
