// The alarm signal on a timer thread, signals through the C library, and a
// sleep in whole seconds.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*nt_signal_handler)(int);

// Signal 14: stores the handler as the alarm handler (SIG_DFL and SIG_IGN:
// none) and returns the one it replaces; any other signal goes to the C runtime's signal (its numbers: 2, 4, 8, 11, 15,
// 21, 22) and gives its result.
nt_signal_handler nt_signal(int32_t signal_number, nt_signal_handler handler);
// Starts the alarm: after the seconds its thread calls the alarm handler
// with 10 (without a handler it ends at once). One alarm at a time: an alarm
// still waiting is cancelled first, its handler never called. Prints
// "Failed to create timer thread.\n" when the timer cannot start. Gives 0.
int32_t nt_alarm(int32_t seconds);
// Wakes the waiting alarm without calling its handler, or prints "No alarm
// to terminate.\n" when none waits.
void nt_alarm_cancel(void);
// 0 when the C runtime's raise succeeded, else 3.
int32_t nt_raise(int32_t signal_number);
// Sleeps the seconds and gives them.
int32_t nt_sleep_seconds(int32_t seconds);

#ifdef __cplusplus
}
#endif
