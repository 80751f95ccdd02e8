// Serious-error, ORDER_DEBUG and INFO reporting of the toolkit, its hooks,
// the crash-out and the display host name.
#pragma once
#include <stdarg.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The serious-error report: silent (0) until switched on, and when called
// again from inside a report; else 1. With the run mode not 0 it prints
// "name:  text"; then it continues, or crashes out (see dbg_report.cpp).
int32_t dbg_err_crash_fmt(const char* name, const char* format, ...);
// The same with the argument list starting at the format.
int32_t dbg_err_crash(const char* name, va_list va);
int32_t dbg_err_crash_enable(int32_t on);
int32_t dbg_err_crash_enabled(void);
// Stores the ORDER_DEBUG flag (-1 lets the next report work it out from the
// run mode); 0.
int32_t dbg_err_set_order_debug(int32_t on);
int32_t dbg_err_order_debug(void);

// The report's work once it is switched on and not re-entered: called with
// the name, the format and its arguments; what the entry points return.
// report_state's dbg_err_report, installed at load; a report without one
// stops (tk_service_missing). Returns the work it replaces.
typedef int32_t (*dbg_err_report_fn)(const char* name, const char* format, va_list va);
dbg_err_report_fn dbg_err_set_report(dbg_err_report_fn work);

typedef void (*dbg_continue_hook)(const char* first, const char* second);
typedef void (*dbg_trace_hook)(const char* text);
typedef void (*dbg_crash_hook)(const char16_t* text, char kind);

// Each setter returns the hook it replaces; a caller does nothing while its
// hook is null.
dbg_continue_hook dbg_set_continue_hook(dbg_continue_hook hook);
dbg_trace_hook dbg_set_trace_hook(dbg_trace_hook hook);
dbg_crash_hook dbg_set_crash_hook(dbg_crash_hook hook);
void dbg_call_continue_hook(const char* first, const char* second);
void dbg_call_trace_hook(const char* text);
void dbg_call_crash_hook(const char16_t* text, char kind);

// "name:  text (ORDER_DEBUG)" when switched on and the run mode is not 0;
// 0 when switched off, else 1.
int32_t dbg_order_debug_msg(const char* name, const char* format, ...);
int32_t dbg_order_debug_msg_va(const char* name, const char* format, va_list va);
// "name:  text (INFO MESSAGE)" (without a name: the text alone) when the
// run mode is not 0; 0 when it is 0, else 1.
int32_t dbg_info_msg(const char* name, const char* format, ...);
int32_t dbg_info_msg_va(const char* name, const char* format, va_list va);
// Kind 0 a serious-error report, 1 an ORDER_DEBUG trace, 2 an INFO line,
// other kinds nothing; nothing at all in run mode 0. The list starts at the
// format. 0.
int32_t dbg_msg_by_kind(int32_t kind, const char* name, va_list va);
// Reports "unimplemented case" under the name; 13.
int32_t dbg_unimplemented_case(const char* name);
// Calls the continue hook with the message (and a null second text), then
// reports the message under "error_break".
void error_break(const char* message);

// Ends the process after a serious error: the non-continuable exception
// 0xC0000025 first; when a handler lets it return, with the run-mode flag 0
// "Serious internal error; cannot continue.", the exit callbacks (kind 4)
// and exit status 2, else the signal 11 with its report. 0 if it returns.
int32_t tk_crash_out(void);

// The host part of "DISPLAY" (before the first ':', at most 255 bytes) when
// it is neither empty nor "unix"; else this machine's host name.
const char* dbg_display_host_name(void);

// Stubs kept for applications: writes 0 into each output given; an empty
// text; nothing.
void dbg_get_zero_pair(int32_t* first, int32_t* second);
const char* dbg_empty_text(void);
void dbg_do_nothing(void);

#ifdef __cplusplus
}
#endif
