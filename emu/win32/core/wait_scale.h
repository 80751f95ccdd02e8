/* Time-outs scaled by a test fixture, so a test of a wait of seconds takes
   milliseconds: a wait of milliseconds lasts milliseconds * per_mille /
   1000 (at least 1 for a non-zero time-out; INFINITE and 0 stay as they
   are). The default scale is 1000. The kernel waits and Sleep use it, and
   so does a replace that waits for another writer. */
#ifndef EMU_WIN32_CORE_WAIT_SCALE_H
#define EMU_WIN32_CORE_WAIT_SCALE_H
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Test fixture: the scale in thousandths (0 restores 1000). */
void emu_wait_set_scale(DWORD per_mille);
/* The time-out a wait of milliseconds really waits. */
DWORD emu_wait_scaled(DWORD milliseconds);

#ifdef __cplusplus
}
#endif

#endif
