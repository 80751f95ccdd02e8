// The serious-error report's entry points and switches. The report itself
// (texts, filter, crash-out) keeps state in the memory manager's blocks, so
// it sits above this folder and is installed here at load; a report made
// while the reports are switched on and before then stops, naming it.
#include <stdarg.h>

#include "binding/startup/report/tk_abort.h"
#include "binding/startup/report/tk_dbg.h"

namespace {

int32_t g_enabled = 0;
int32_t g_reentered = 0;
int32_t g_order_debug = -1;  // -1 until the first report works it out
dbg_err_report_fn g_report = nullptr;

int32_t report(const char* name, const char* format, va_list va) {
  if (g_enabled == 0 || g_reentered != 0) return 0;
  if (g_report == nullptr) tk_service_missing("dbg_err_set_report");
  g_reentered = 1;
  const int32_t r = g_report(name, format, va);
  g_reentered = 0;
  return r;
}

}  // namespace

extern "C" dbg_err_report_fn dbg_err_set_report(dbg_err_report_fn work) {
  dbg_err_report_fn previous = g_report;
  g_report = work;
  return previous;
}

extern "C" int32_t dbg_err_crash_enable(int32_t on) {
  g_enabled = on;
  return 0;
}

extern "C" int32_t dbg_err_crash_enabled(void) { return g_enabled; }

extern "C" int32_t dbg_err_set_order_debug(int32_t on) {
  g_order_debug = on;
  return 0;
}

extern "C" int32_t dbg_err_order_debug(void) { return g_order_debug; }

extern "C" int32_t dbg_err_crash(const char* name, va_list va) {
  if (g_enabled == 0 || g_reentered != 0) return 0;
  const char* format = va_arg(va, const char*);
  return report(name, format, va);
}

extern "C" int32_t dbg_err_crash_fmt(const char* name, const char* format, ...) {
  va_list va;
  va_start(va, format);
  int32_t r = report(name, format, va);
  va_end(va);
  return r;
}
