// The base runtime's fatal stop, with a hook found through the environment
// that may cancel it.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*btk_abort_hook_fn)(const char* message, const char* source_path, int32_t line);

// Writes the message (when not null) and ends the process with status 1;
// in non-interactive mode (theCTState) it first says so and raises the
// non-continuable exception 0xC0000025, and exits only if that returns.
// Returns 0 only when the hook cancelled the stop.
int32_t btk_abort(const char* message, const char* source_path, int32_t line);

// The hook named by "BTK_ABORT_HOOK:<pid>", or null; looked up under the
// lock given to btk_abort_set_lock (none before the load installs it).
btk_abort_hook_fn btk_abort_hook_get(void);
void btk_abort_set_lock(void (*lock)(void), void (*unlock)(void));

#ifdef __cplusplus
}
#endif
