// The message core: framed INFO, level and FATAL messages to the log file
// or the standard-error pseudo file of the file access layer (reached
// through the services table), and the crash-out of a FATAL message.
// No lock: the re-entry flag is a plain int, as messages come on the
// caller's thread.
#include <stdarg.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_msg.h"
#include "binding/startup/report/tk_service_calls.h"
#include "binding/startup/services/tk_services.h"

char msg_log_file_name[MSG_LOG_NAME_SIZE] = "";

namespace {

int32_t g_print = 0;
int32_t g_fatal_raise = 0;
msg_fatal_veto_fn g_veto = nullptr;
int32_t g_reentered = 0;
int32_t g_first_open = 1;

// The text of a message: whole, on the stack up to this size.
constexpr int32_t kMessageText = 1008;

void write_message(int32_t kind, const char* name, char level, const char* format, va_list va) {
  struct pfa* log = nullptr;
  if (msg_log_file_name[0] != '\0') log = tk_pfa_open_name(msg_log_file_name, g_first_open != 0 ? "wL" : "aL", 0);
  if (name == nullptr) name = "";
  if (kind == MSG_KIND_LEVEL)
    msg_pfa_printf(log, "\n*** %c-LEVEL ERROR in %s : ***\n\t", level, name);
  else if (kind == MSG_KIND_FATAL)
    msg_pfa_printf(log, "\n*** FATAL ERROR in %s : ***\n\t", name);
  else
    msg_pfa_printf(log, "\n*** INFO MESSAGE from %s : ***\n\t", name);
  char small[kMessageText];
  char* text = format != nullptr ? tk_vformat(small, sizeof small, format, va) : nullptr;
  msg_pfa_printf(log, "%s\n", text != nullptr ? text : "");
  tk_format_free(text, small);
  if (log != nullptr) {
    tk_pfa_dispose(&log);
    g_first_open = 0;
  }
}

}  // namespace

extern "C" void msg_report_va(int32_t kind, const char* name, char level, const char* format, va_list va) {
  if (g_reentered != 0) return;
  tk_report_begin();
  g_reentered = 1;
  const bool raise = kind == MSG_KIND_FATAL && g_fatal_raise != 0 && (g_veto == nullptr || g_veto(name) != 0);
  if (g_print != 0) write_message(kind, name, level, format, va);
  // Cleared first: the crash-out may return, and later messages must print.
  g_reentered = 0;
  tk_report_end();
  if (raise) tk_crash_out();
}

extern "C" void msg_report_info(const char* name, const char* format, ...) {
  va_list va;
  va_start(va, format);
  msg_report_va(MSG_KIND_INFO, name, ' ', format, va);
  va_end(va);
}

extern "C" void msg_report_level(const char* name, char level, const char* format, ...) {
  va_list va;
  va_start(va, format);
  msg_report_va(MSG_KIND_LEVEL, name, level, format, va);
  va_end(va);
}

extern "C" void msg_report_fatal(const char* name, const char* format, ...) {
  va_list va;
  va_start(va, format);
  msg_report_va(MSG_KIND_FATAL, name, ' ', format, va);
  va_end(va);
}

extern "C" void msg_set_print_enabled(int32_t on) { g_print = on; }
extern "C" void msg_set_fatal_raise(int32_t on) { g_fatal_raise = on; }
extern "C" void msg_set_fatal_veto(msg_fatal_veto_fn hook) { g_veto = hook; }
