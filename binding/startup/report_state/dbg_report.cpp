// The serious-error report's work, behind the entry points and switches of
// binding/startup/report (dbg_err_state.cpp). Once switched on, it prints
// "name:  text" in a non-zero run mode and then either continues (always in
// run mode 0, whose ORDER_DEBUG flag is 0) or crashes out: a filter hook may
// let it continue when the dialog flag is set.
// No lock: reports come on the host's user-interface thread.
#include <stdarg.h>
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/dbg_report.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/tk_wide_text.h"

namespace {

int32_t g_dialog = -1;
dbg_filter_hook g_filter = nullptr;

// The text handed to the crash hook: at most this many bytes of the prefix
// and the message together.
constexpr size_t kCrashTextMax = 258;
// Messages up to this many bytes are copied on the stack.
constexpr int32_t kSmallText = 260;

void settle_flags() {
  const int32_t mode = get_run_mode();
  if (dbg_err_order_debug() == -1) dbg_err_set_order_debug(mode != 0 ? 1 : 0);
  if (g_dialog == -1)
    g_dialog = tk_quiet_flag() != 1 || (mode != 9029 && mode != -151 && tk_getenv("DBG_ERR_SHOW_DIALOG") != nullptr);
}

void append(char* out, size_t* n, const char* text) {
  while (*text != '\0' && *n < kCrashTextMax) out[(*n)++] = *text++;
  out[*n] = '\0';
}

// Widens the text and hands it to the crash hook (an empty text when it
// cannot be widened).
void crash_hook_narrow(const char* text) {
  char16_t* wide = tk_mbs_to_new_wcs(text);
  dbg_call_crash_hook(wide != nullptr ? wide : u"", 'E');
  if (wide != nullptr) memmgr_freemem(wide);
}

}  // namespace

extern "C" int32_t dbg_err_report(const char* name, const char* format, va_list va) {
  settle_flags();

  char crash[kCrashTextMax + 1] = "";
  char small[kSmallText];
  char* text = nullptr;
  if (get_run_mode() != 0 && name != nullptr) {
    size_t n = 0;
    append(crash, &n, name);
    append(crash, &n, "  :");
    if (format != nullptr) {
      text = tk_vformat(small, sizeof small, format, va);
      tk_console_printf("%s:  %s\n", name, text != nullptr ? text : "");
      if (text != nullptr) append(crash, &n, text);
    } else {
      tk_console_printf("%s:  \n", name);
    }
  }

  bool go_on = dbg_err_order_debug() == 0;
  if (!go_on && g_dialog == 1 && g_filter != nullptr) go_on = g_filter(name, text) == 0;
  if (go_on) {
    tk_console_printf("dbg_err_crash() -- continuing from serious error (%s).\n", "ORDER_DEBUG");
    dbg_call_continue_hook("dummy message", "dbg_err_crash() - continuing from serious error (ORDER_DEBUG).");
  } else {
    if (name != nullptr) crash_hook_narrow(crash);
    crash_hook_narrow("dbg_err_crash() -- crashing out in ORDER_DEBUG ONLY.");
    tk_console_printf("dbg_err_crash() -- crashing out in ORDER_DEBUG ONLY.\n");
    tk_crash_out();
  }
  tk_format_free(text, small);
  return 1;
}

extern "C" dbg_filter_hook dbg_err_set_filter_hook(dbg_filter_hook hook) {
  dbg_filter_hook previous = g_filter;
  g_filter = hook;
  return previous;
}
