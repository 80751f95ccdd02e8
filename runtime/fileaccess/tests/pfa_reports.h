// Switches the reports on for one test and keeps what they print: serious
// errors go on instead of stopping, information lines print, and the run
// mode is the handle trace mode 9998 unless another is given.
#pragma once
#include <stdint.h>

#include <string>

#include "tests/support/report_scope.h"

class PfaReports : public ReportScope {
 public:
  explicit PfaReports(int32_t mode = 9998) : ReportScope(mode) {}
};

inline std::string serious(const std::string& name, const std::string& text) {
  return name + ":  " + text + "\ndbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n";
}
inline std::string info(const std::string& name, const std::string& text) {
  return name + ":  " + text + " (INFO MESSAGE)\n";
}
