// The log of the static set-up and tear-down: the name of every step in
// the order it ran, so that the order can be checked from outside. An
// observer, when set, sees each step as it is logged (the tear-down runs
// while the module unloads, when the log itself can no longer be read).
// Other folders include runtime/memory/setup/static_setup.h.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { BTK_STATIC_LOG_SIZE = 128 };

typedef void (*btk_static_log_observer)(void* context, const char* step);

// Appends a step (a text that lives as long as the program); steps beyond
// the log's size are only shown to the observer.
void btk_static_log(const char* step);
int32_t btk_static_log_count(void);
// The step at index, or null outside the log.
const char* btk_static_log_entry(int32_t index);
// Sets the observer (null: none) and returns the previous one.
btk_static_log_observer btk_static_log_observe(btk_static_log_observer observer, void* context);

#ifdef __cplusplus
}
#endif
