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
// 1 once a lock is given, else 0.
int32_t btk_abort_lock_installed(void);

// The fatal stop of a call to a service that the toolkit's static set-up
// installs (runtime/memory/statics), made before it was installed: a
// program that links the toolkit without its statics would otherwise get an
// answer that did none of the work. The message names the service; the
// process ends even when the hook cancels the stop, since no caller could go
// on without the work.
__attribute__((noreturn)) void tk_service_missing(const char* service);

#ifdef __cplusplus
}
#endif
