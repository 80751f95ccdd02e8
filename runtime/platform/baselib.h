// The base library's one-time start-up, behind its init hook.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*btk_init_hook_fn)(void);

// Calling through the hook runs the start-up the first time; afterwards it
// only returns the status word (33 while the start-up runs, 0 after).
extern btk_init_hook_fn btk_baselib_init_hook;
int32_t btk_baselib_init(void);

#ifdef __cplusplus
}
#endif
