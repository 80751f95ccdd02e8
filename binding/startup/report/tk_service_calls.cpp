// The calls through the services table that stop, naming the entry, when
// the table or the entry is missing.
#include "binding/startup/report/tk_service_calls.h"

#include "binding/startup/report/tk_abort.h"
#include "binding/startup/services/tk_services.h"

namespace {

// The installed table's entry; the fatal stop, with the entry's name, when
// there is no table or the entry is null.
template <typename Fn>
Fn entry(Fn tk_base_services::*member, const char* name) {
  const tk_base_services* s = tk_base_services_get();
  if (s == nullptr || s->*member == nullptr) tk_service_missing(name);
  return s->*member;
}

}  // namespace

extern "C" void tk_run_exit_callbacks(int32_t kind) {
  entry(&tk_base_services::run_exit_callbacks, "tk_base_services.run_exit_callbacks")(kind);
}

extern "C" void tk_report_begin(void) { entry(&tk_base_services::report_begin, "tk_base_services.report_begin")(); }

extern "C" void tk_report_end(void) { entry(&tk_base_services::report_end, "tk_base_services.report_end")(); }

extern "C" void tk_app_name_tracking(void) {
  entry(&tk_base_services::app_name_tracking, "tk_base_services.app_name_tracking")();
}
