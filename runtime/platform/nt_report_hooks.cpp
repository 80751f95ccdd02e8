// The platform's side of the message core: its empty report hooks and the
// log file's name.
#include <string.h>

#include "binding/startup/report/tk_msg.h"
#include "runtime/platform/nt_report.h"

extern "C" void nt_report_begin(void) {}

extern "C" void nt_report_end(void) {}

extern "C" void msg_set_log_file(const char* name) {
  // A cut name would send the log to another file: take it whole or not at all.
  size_t n = name != nullptr ? strlen(name) : 0;
  if (n >= sizeof msg_log_file_name) n = 0;
  if (n > 0) memcpy(msg_log_file_name, name, n);
  msg_log_file_name[n] = '\0';
}

// The message core's other name for the same setter: one function under
// both C names.
extern "C" void msg_set_log_name(const char* name) __attribute__((alias("msg_set_log_file")));
