// Serious-error, ORDER_DEBUG and INFO reporting of the toolkit.
#pragma once
#include <stdarg.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t dbg_err_crash_fmt(const char* name, const char* format, ...);
int32_t dbg_err_crash(const char* name, va_list va);
int32_t dbg_err_crash_enable(int32_t on);
int32_t dbg_err_crash_enabled(void);
int32_t dbg_order_debug_msg(const char* name, const char* format, ...);
int32_t dbg_order_debug_msg_va(const char* name, const char* format, va_list va);
int32_t dbg_info_msg(const char* name, const char* format, ...);
int32_t dbg_info_msg_va(const char* name, const char* format, va_list va);
// Ends the process after a serious error (through the exception handler,
// else with status 2); returns 0 only if it returns at all.
int32_t tk_crash_out(void);

#ifdef __cplusplus
}
#endif
