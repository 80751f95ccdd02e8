// Serious-error and trace reports. The serious-error report and the
// ORDER_DEBUG trace stay silent until an application switches them on;
// INFO lines print whenever the run mode is not 0.
#include <signal.h>
#include <stdio.h>

#include "binding/startup/tk_dbg.h"
#include "binding/startup/tk_runmode.h"
#include "binding/startup/tk_services.h"
#include "emu/win32/exception.h"

static int32_t g_enabled = 0;
static int32_t g_reentered = 0;

extern "C" int32_t dbg_err_crash_enable(int32_t on) {
  g_enabled = on;
  return 0;
}

extern "C" int32_t dbg_err_crash_enabled(void) { return g_enabled; }

// Formats one report line "name:  text<tail>" onto the console.
static void print_report(const char* name, const char* format, va_list va, const char* tail) {
  char text[1024] = "";
  if (format != nullptr) vsnprintf(text, sizeof text, format, va);
  tk_console_printf("%s:  %s%s\n", name, text, tail);
}

// The serious-error report once its format is known. Switched off, or called
// again from inside a report, it does nothing and answers 0.
static int32_t report_serious(const char* name, const char* format, va_list va) {
  if (!g_enabled || g_reentered) return 0;
  g_reentered = 1;
  if (get_run_mode() != 0 && name != nullptr) print_report(name, format, va, "");
  tk_console_printf("dbg_err_crash() -- continuing from serious error (%s).\n", "ORDER_DEBUG");
  g_reentered = 0;
  return 1;
}

// The argument list starts at the format.
extern "C" int32_t dbg_err_crash(const char* name, va_list va) {
  if (!g_enabled || g_reentered) return 0;
  const char* format = va_arg(va, const char*);
  return report_serious(name, format, va);
}

extern "C" int32_t dbg_err_crash_fmt(const char* name, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t r = report_serious(name, format, va);
  va_end(va);
  return r;
}

extern "C" int32_t dbg_order_debug_msg_va(const char* name, const char* format, va_list va) {
  if (!g_enabled) return 0;
  if (get_run_mode() != 0 && name != nullptr) print_report(name, format, va, " (ORDER_DEBUG)");
  return 1;
}

extern "C" int32_t dbg_order_debug_msg(const char* name, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t r = dbg_order_debug_msg_va(name, format, va);
  va_end(va);
  return r;
}

extern "C" int32_t dbg_info_msg_va(const char* name, const char* format, va_list va) {
  if (get_run_mode() == 0) return 0;
  char text[1024] = "";
  if (format != nullptr) vsnprintf(text, sizeof text, format, va);
  if (name != nullptr)
    tk_console_printf("%s:  %s (INFO MESSAGE)\n", name, text);
  else
    tk_console_printf("%s\n", text);
  return 1;
}

extern "C" int32_t dbg_info_msg(const char* name, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t r = dbg_info_msg_va(name, format, va);
  va_end(va);
  return r;
}

// The non-continuable "crash out" exception, and the exit status when its
// handler returns.
#define TK_CRASH_OUT_EXCEPTION 0xC0000025u
#define TK_CRASH_OUT_STATUS 2

// Ends the process after a serious error the toolkit cannot continue from.
// The exception goes to the host's handler first; only when that handler
// returns does the toolkit end the process itself.
extern "C" int32_t tk_crash_out(void) {
  RaiseException(TK_CRASH_OUT_EXCEPTION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  if (tk_get_runmode_flag() == 0) {
    tk_console_printf("Serious internal error; cannot continue.\n");
    emu_process_exit(TK_CRASH_OUT_STATUS);
  }
  raise(SIGSEGV);
  return 0;
}
