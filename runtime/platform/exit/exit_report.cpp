// The report at the end of the process: the logger's status, the deletion
// of registered paths, then the logger's run, once per process.
#include "runtime/platform/exit/delete_at_exit.h"
#include "runtime/platform/exit/exit_report.h"
#include "runtime/platform/logger/ziv_logger.h"

namespace {

int32_t g_report_done = 0;

int32_t end_state(int32_t kind) {
  switch (kind) {
    case 1: return PRO_LOGGER_NORMAL_END;
    case 2: return PRO_LOGGER_OTHER_END;
    case 4: return PRO_LOGGER_CRASH;
    default: return PRO_LOGGER_PANIC;
  }
}

}  // namespace

extern "C" void pro_exit_report(int32_t kind) {
  if (g_report_done != 0) return;
  g_report_done = 1;
  const int32_t state = end_state(kind);
  pro_logger_update_status(state);
  pro_delete_registered_paths();
  pro_logger_run(state);
}
