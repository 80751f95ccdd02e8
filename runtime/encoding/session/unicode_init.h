// The encoding start-up at load and its clean-up at exit or unload, and the
// process environment block in the narrow encoding of the running mode.
#pragma once
#include <stdint.h>

#include "runtime/encoding/strings/btk_conv.h"

#ifdef __cplusplus
extern "C" {
#endif

// The one-time start-up, reached through btk_unicode_state.init_hook: the
// first call decides language, locale, native code page and running mode;
// every later call only returns the status (33 while it runs, 0 after).
int32_t btk_unicode_init(void);

// Registered with atexit by the start-up. Closes the converter cache and
// every other ICU object the layer opened, deletes the converter lock,
// releases the thread slot and frees the code-page maps. ICU itself stays
// up: the module may be unloaded while the host process goes on using it.
void btk_unicode_exit(void);

// The environment block and its release are declared in
// runtime/encoding/strings/btk_conv.h.

#ifdef __cplusplus
}
#endif
