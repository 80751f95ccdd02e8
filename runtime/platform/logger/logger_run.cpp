// Running the logger: in the background at the session's start and at a
// normal end, in the process's place at another end.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/baselib_host.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/exec/pro_exec.h"
#include "runtime/platform/logger/logger_state_internal.h"
#include "runtime/platform/logger/ziv_logger.h"
#include "runtime/text/pro_format.h"

namespace {

// "ZIV_LOGGER_MEM" kilobytes kept back for the end; a value that is not a
// whole positive number of a sane size keeps nothing.
void reserve(LoggerState& s) {
  const char* text = btk_getenv("ZIV_LOGGER_MEM");
  if (text == nullptr) return;
  errno = 0;
  char* end = nullptr;
  const long long kb = strtoll(text, &end, 10);
  const bool number = errno == 0 && end != text && *end == '\0';
  nt_printf("Logger pre-allocates %d Kb\n", number && kb <= INT32_MAX && kb >= INT32_MIN ? static_cast<int>(kb) : 0);
  constexpr long long kMostKb = 4LL * 1024 * 1024;  // 4 GB
  if (!number || kb <= 0 || kb > kMostKb || s.reserve != nullptr) return;
  s.reserve = malloc(static_cast<size_t>(kb) * 1024);
}

void fill_host_and_user(LoggerState& s) {
  // What the lookups leave in the buffer is taken, an empty text when
  // they fail. A blank or a quote in them stays inside their argument.
  char value[260] = {};
  btk_get_user_name(value, sizeof value - 1);
  logger_put_quoted(s.user_arg, sizeof s.user_arg, "user=", value);
  memset(value, 0, sizeof value);
  btk_get_full_host_name(value, sizeof value - 1);
  logger_put_quoted(s.host_arg, sizeof s.host_arg, "host=", value);
}

}  // namespace

extern "C" void pro_logger_run(int32_t end_state) {
  LoggerState& s = logger_state();
  if (s.active == 0) return;
  if (end_state == PRO_LOGGER_START) {
    reserve(s);
    fill_host_and_user(s);
  }
  const char* const* a = s.argv;
  if (end_state == PRO_LOGGER_START || end_state == PRO_LOGGER_NORMAL_END) {
    if (pro_start_background_process("\"%s\" %s %s %s %s %s %s %s %s %s %s %s %s", a[0], a[1], a[2], a[3], a[4], a[5],
                                     a[6], a[7], a[8], a[9], a[10], a[11], a[12]) == 0)
      pro_printf("ERROR starting background %s\n", s.program);
  } else if (end_state == PRO_LOGGER_CRASH || end_state == PRO_LOGGER_PANIC || end_state == PRO_LOGGER_OTHER_END) {
    if ((pro_memory_is_low() != 0 || memmgr_out_of_memory_seen() != 0) && s.reserve != nullptr) {
      nt_printf("Free pre-allocated memory\n");
      free(s.reserve);
      s.reserve = nullptr;
    }
    btk_execv(s.program, a);
    pro_printf("ERROR execvp %s, errno is %d\n", s.program, errno);
  }
  logger_reset_status();
}
