// The serious-error report's work and the filter hook that may let a
// report continue.
#pragma once
#include <stdarg.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*dbg_filter_hook)(const char* name, const char* message);

// Returns the hook it replaces; a caller does nothing while its hook is null.
dbg_filter_hook dbg_err_set_filter_hook(dbg_filter_hook hook);

// The work behind dbg_err_crash and dbg_err_crash_fmt, installed at load
// with dbg_err_set_report: "name:  text" with the run mode not 0, then
// continue or crash out; 1.
int32_t dbg_err_report(const char* name, const char* format, va_list va);

#ifdef __cplusplus
}
#endif
