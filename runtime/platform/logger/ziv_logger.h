// The session logger: the program "ziv_logger.exe" started in the
// background at the session's start and at a normal end, and taking the
// process's place at another end, with the session's facts as key=value
// arguments.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Logger end states: the session start, a normal end, a crash-out, a
// panic and another status.
enum {
  PRO_LOGGER_START = 0,
  PRO_LOGGER_NORMAL_END = 1,
  PRO_LOGGER_CRASH = 2,
  PRO_LOGGER_PANIC = 3,
  PRO_LOGGER_OTHER_END = 5
};

// 1 when logging is set up (or already was), else 0: the address (at most
// 260 units) is kept; the program is "ZIV_LOGGER", or "PRO_DIRECTORY" "/"
// "PRO_MACHINE_TYPE" "/obj/ziv_logger.exe"; a path over 259 bytes gives 0 (it
// would be cut to another name), else it must name a runnable file.
int32_t pro_logger_init(int32_t unused, const char16_t* address);
// 1 when active, else pro_logger_init with the default address.
int32_t pro_logger_start_default(void);
// The status update and the run of the session start.
void pro_logger_session_start(void);
int32_t pro_logger_is_active(void);
// The kept address (empty before pro_logger_init).
const char16_t* pro_logger_url(void);

// The setters fill their value areas in place, at most 260 characters and
// never past the area, always terminated. A value holding a double quote
// would add arguments to the logger's command line: it is refused, the
// area unchanged.
void pro_logger_set_version(const char* version, const char* date_code);
int32_t pro_logger_set_idle(int32_t idle);
void pro_logger_set_trace(const char* name);
void pro_logger_set_trail(const char* name);
void pro_logger_set_status_flag1(int32_t value);
int32_t pro_logger_set_status_flag2(int32_t value);
void pro_logger_set_status_flag3(void);
// Trail mode 0: no trail argument, 1: in every run but the normal end's,
// 2: in every run. The previous value.
int32_t pro_logger_set_trail_mode(int32_t mode);
int32_t pro_logger_set_trace_flag(int32_t flag);
int32_t pro_logger_trail_mode(void);
int32_t pro_logger_trace_flag(void);

// The status characters and optional arguments for the end state (only
// while active).
void pro_logger_update_status(int32_t end_state);
// Starts the logger (states 0 and 1) or replaces the process by it (2, 3,
// 5), only while active; then resets the status.
void pro_logger_run(int32_t end_state);

// 1 when the available virtual memory is below 100 MB or cannot be asked.
int32_t pro_memory_is_low(void);
// Prints "ziv_exit_panic\n" and runs the logger with the panic state.
void ziv_exit_panic(void);

// The logger's argument vector (thirteen texts and a null), for tests.
const char* const* pro_logger_argv(void);

#ifdef __cplusplus
}
#endif
