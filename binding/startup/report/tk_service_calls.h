// The calls through the services table (binding/startup/services) whose
// work the base cannot do itself: the platform's exit callbacks, the hooks
// around a framed message and the application-name tracking. Without the
// table, or with the entry null, each stops the process through
// tk_service_missing, naming the entry: answering without the work would
// skip the exit callbacks, the message frame's locking or the tracking
// unseen. They sit here, above the table, because the fatal stop reads the
// environment through the table.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The exit callbacks of a kind (once per process).
void tk_run_exit_callbacks(int32_t kind);
// The hooks around a framed message.
void tk_report_begin(void);
void tk_report_end(void);
// Registers the application-name stack as an application tracker.
void tk_app_name_tracking(void);

#ifdef __cplusplus
}
#endif
