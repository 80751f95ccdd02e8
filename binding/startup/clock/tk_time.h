// The toolkit's calendar clock in whole seconds, with a seam that lets a
// test stand its own clock in (caches that evict by last use need one).
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The current calendar time as a 64-bit count of seconds since 1970.
int64_t tk_time64(void);

typedef int64_t (*tk_time64_fn)(void);
// Test fixture: tk_time64 answers clock() from now on (null gives back the
// system's clock); the clock it replaces.
tk_time64_fn tk_time64_set_clock(tk_time64_fn clock);

#ifdef __cplusplus
}
#endif
