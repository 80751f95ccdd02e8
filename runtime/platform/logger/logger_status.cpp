// The logger's status characters and optional arguments for an end state.
#include <string.h>

#include "runtime/encoding/language/unicode_state.h"
#include "runtime/encoding/session/lang_locale_names.h"
#include "runtime/fileutil/quiet_flag.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/logger/logger_state_internal.h"
#include "runtime/platform/logger/ziv_logger.h"

namespace {

// Encodes an end state and the session's flags into five status digits and two optional argument
// slots of the shared logger state. Each update starts from a reset, so nothing carries over from
// an earlier one. It has to come before pro_logger_run, which passes the arguments on and then
// resets them.
constexpr size_t kStatus = 3;  // after "st="

void reset(LoggerState& s) {
  memcpy(s.st_arg + kStatus, "00003", 6);
  // An empty text, not null: a null here would end the vector before the user and host arguments.
  s.argv[LOGGER_TRAIL_AT] = "";
  s.argv[LOGGER_TRACE_AT] = "";
}

}  // namespace

void logger_reset_status(void) { reset(logger_state()); }

extern "C" void pro_logger_update_status(int32_t end_state) {
  LoggerState& s = logger_state();
  if (s.active == 0) return;
  reset(s);
  char* st = s.st_arg + kStatus;
  const bool ends_badly = end_state != PRO_LOGGER_START && end_state != PRO_LOGGER_NORMAL_END;
  // Short memory outranks the end state, and 4 is kept for it; a state without a digit leaves the
  // reset's '3'. A crash (2) with enough memory, flag1 set and the quiet flag at 1 gives "10012".
  if (pro_memory_is_low() != 0 || memmgr_out_of_memory_seen() != 0)
    st[4] = '4';
  else if (end_state >= 0 && end_state <= 5 && end_state != 4)
    st[4] = static_cast<char>('0' + end_state);
  if (ends_badly) {
    if (get_quiet_flag() == 1) st[3] = '1';
    if (s.flag3 != 0) st[2] = '1';
    if (s.trace_flag != 0) s.argv[LOGGER_TRACE_AT] = s.trace_arg;
  }
  if (s.flag1 != 0) st[0] = '1';
  if (s.flag2 != 0) st[1] = '1';
  if (s.trail_mode == 2 || (s.trail_mode == 1 && end_state != PRO_LOGGER_NORMAL_END))
    s.argv[LOGGER_TRAIL_AT] = s.trail_arg;
  if (end_state == PRO_LOGGER_START) {
    const char* locale = lang_locale_name_of_id(lang_get_session_language());
    size_t n = locale != nullptr ? strlen(locale) : 0;
    // Key, 260 characters and terminator fill la_arg's 264 bytes exactly.
    if (n > LOGGER_VALUE_MAX) n = LOGGER_VALUE_MAX;
    memcpy(s.la_arg + 3, locale, n);
    s.la_arg[3 + n] = '\0';
  }
}
