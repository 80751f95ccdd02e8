// Switches the reports on for one test and keeps what they print: serious
// errors go on instead of stopping, information lines print, and the run
// mode is the handle trace mode 9998 unless another is given.
#pragma once
#include <stdint.h>

#include <string>

#include "binding/startup/tk_dbg.h"
#include "binding/startup/tk_runmode.h"
#include "runtime/platform/tests/console_capture.h"

class PfaReports {
 public:
  explicit PfaReports(int32_t mode = 9998) : enabled_(dbg_err_crash_enabled()), mode_(get_run_mode()) {
    dbg_err_crash_enable(1);
    dbg_err_set_order_debug(0);
    set_run_mode(mode);
  }
  ~PfaReports() {
    set_run_mode(mode_);
    dbg_err_set_order_debug(-1);
    dbg_err_crash_enable(enabled_);
  }
  PfaReports(const PfaReports&) = delete;
  PfaReports& operator=(const PfaReports&) = delete;

  // Everything printed since the last take, both streams.
  std::string take() {
    std::string text = console_.out + console_.err;
    console_.out.clear();
    console_.err.clear();
    return text;
  }

 private:
  ConsoleCapture console_;
  int32_t enabled_;
  int32_t mode_;
};

inline std::string serious(const std::string& name, const std::string& text) {
  return name + ":  " + text + "\ndbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n";
}
inline std::string info(const std::string& name, const std::string& text) {
  return name + ":  " + text + " (INFO MESSAGE)\n";
}
