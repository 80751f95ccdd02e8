// The logger's value setters and its flags and modes. Values are written
// in place into their areas as quoted arguments, cut so that the value,
// its closing quote and the terminator fit.
#include <stdio.h>
#include <string.h>

#include "runtime/platform/logger/logger_state_internal.h"
#include "runtime/platform/logger/ziv_logger.h"

namespace {

// Writes the value as one quoted argument after its key; a value with a
// double quote is refused.
template <size_t N>
void put_value(char (&arg)[N], const char* key, const char* value) {
  if (value == nullptr || strchr(value, '"') != nullptr) return;
  logger_put_quoted(arg, N, key, value);
}

}  // namespace

LoggerState& logger_state(void) {
  static LoggerState state;
  return state;
}

extern "C" void pro_logger_set_version(const char* version, const char* date_code) {
  LoggerState& s = logger_state();
  put_value(s.vr_arg, "vr=", version);
  put_value(s.dc_arg, "dc=", date_code);
}

extern "C" int32_t pro_logger_set_idle(int32_t idle) {
  LoggerState& s = logger_state();
  return snprintf(s.idle_arg + 5, sizeof s.idle_arg - 5, "%d", idle);
}

extern "C" void pro_logger_set_trace(const char* name) { put_value(logger_state().trace_arg, "trace=", name); }
extern "C" void pro_logger_set_trail(const char* name) { put_value(logger_state().trail_arg, "trail=", name); }

extern "C" void pro_logger_set_status_flag1(int32_t value) {
  LoggerState& s = logger_state();
  if (s.flag1 == 0) s.flag1 = value;
}

extern "C" int32_t pro_logger_set_status_flag2(int32_t value) { return logger_state().flag2 = value; }
extern "C" void pro_logger_set_status_flag3(void) { logger_state().flag3 = 1; }

extern "C" int32_t pro_logger_set_trail_mode(int32_t mode) {
  LoggerState& s = logger_state();
  const int32_t previous = s.trail_mode;
  s.trail_mode = mode;
  return previous;
}

extern "C" int32_t pro_logger_set_trace_flag(int32_t flag) {
  LoggerState& s = logger_state();
  const int32_t previous = s.trace_flag;
  s.trace_flag = flag;
  return previous;
}

extern "C" int32_t pro_logger_trail_mode(void) { return logger_state().trail_mode; }
extern "C" int32_t pro_logger_trace_flag(void) { return logger_state().trace_flag; }
extern "C" int32_t pro_logger_is_active(void) { return logger_state().active; }
extern "C" const char16_t* pro_logger_url(void) { return logger_state().url; }
extern "C" const char* const* pro_logger_argv(void) { return logger_state().argv; }
