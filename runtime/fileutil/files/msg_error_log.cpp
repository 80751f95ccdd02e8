// The error log "msgerror.txt": opened for appending on demand in the
// current directory, written with each message as it is, closed on
// request. A flag records that a message was logged.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/streams/pfa_print.h"
#include "runtime/fileutil/files/search_path.h"

namespace {

pfa* g_log = nullptr;
int32_t g_logged = 0;
int32_t g_report_once = 1;

}  // namespace

// A log that cannot be opened is tried again with the next message; only
// the first failure is traced.
extern "C" int32_t msg_append_error(const char16_t* message) {
  g_logged = 1;
  if (g_log == nullptr) {
    g_log = pfa_open_name("msgerror.txt", "aL", 0);
    if (g_log == nullptr) {
      if (g_report_once != 0) {
        dbg_order_debug_msg("msg_append_error", "Cannot open file to log errors!");
        g_report_once = 0;
      }
      return 0;
    }
  }
  pfa_fprintf(g_log, "%ws", message != nullptr ? message : u"");
  return 1;
}

extern "C" int32_t msg_error_logged(void) { return g_logged; }

extern "C" void msg_clear_error_logged(void) { g_logged = 0; }

extern "C" int32_t msg_close_error_log(void) {
  if (g_log == nullptr) return 0;
  return pfa_dispose(&g_log);
}
