// Switches the reports on for one test, in the run mode given, and keeps
// what they print.
#pragma once
#include <stdint.h>

#include <string>

#include "binding/startup/tk_dbg.h"
#include "binding/startup/tk_runmode.h"
#include "runtime/platform/tests/console_capture.h"

class PfaReportCapture {
 public:
  explicit PfaReportCapture(int32_t mode = 1) : enabled_(dbg_err_crash_enabled()), mode_(get_run_mode()) {
    dbg_err_crash_enable(1);
    dbg_err_set_order_debug(0);
    set_run_mode(mode);
  }
  ~PfaReportCapture() {
    set_run_mode(mode_);
    dbg_err_set_order_debug(-1);
    dbg_err_crash_enable(enabled_);
  }
  PfaReportCapture(const PfaReportCapture&) = delete;
  PfaReportCapture& operator=(const PfaReportCapture&) = delete;
  // Everything printed, without the line each serious report closes with.
  std::string said() const { return console_.reports(); }

 private:
  ConsoleCapture console_;
  int32_t enabled_, mode_;
};
