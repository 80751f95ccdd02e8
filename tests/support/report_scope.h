// Switches the reports on for one scope and keeps what they print: serious
// errors go on instead of stopping (and, unless asked otherwise, without
// the order-debug pause), information lines print in the given run mode.
// Everything is as before when the scope ends.
#pragma once
#include <stdint.h>

#include <string>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "tests/support/console_capture.h"

class ReportScope {
 public:
  explicit ReportScope(int32_t mode = 1, bool order_debug_off = true)
      : enabled_(dbg_err_crash_enabled()), mode_(get_run_mode()), order_debug_off_(order_debug_off) {
    dbg_err_crash_enable(1);
    if (order_debug_off_) dbg_err_set_order_debug(0);
    set_run_mode(mode);
  }
  ~ReportScope() {
    set_run_mode(mode_);
    if (order_debug_off_) dbg_err_set_order_debug(-1);
    dbg_err_crash_enable(enabled_);
  }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;

  // Everything printed since the last take, both streams.
  std::string take() { return Taken(console_.out + console_.err); }
  // The same without the serious-error reports' closing lines.
  std::string take_reports() { return Taken(console_.reports()); }

 private:
  std::string Taken(std::string text) {
    console_.out.clear();
    console_.err.clear();
    return text;
  }

  ConsoleCapture console_;
  int32_t enabled_;
  int32_t mode_;
  bool order_debug_off_;
};
