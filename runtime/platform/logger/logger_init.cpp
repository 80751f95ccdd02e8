// Setting up the session logger: its address, its program and the
// argument vector over the value areas.
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/platform/logger/logger_state_internal.h"
#include "runtime/platform/logger/ziv_logger.h"
#include "runtime/platform/process/pfu_process.h"
#include "runtime/text/pro_format.h"

namespace {

constexpr int32_t kRun = 1;
// The vendor's logging web service; its host is ours to choose.
constexpr char16_t kDefaultAddress[] = u"http://sessions.invalid/cgi-bin/ziv_session_cgi";

// The program's path; false, after the message, when it cannot be built.
bool program_path(char* path) {
  const char* named = btk_getenv("ZIV_LOGGER");
  // A path that does not fit would be cut to another file's name: refused.
  if (named != nullptr) {
    const int n = snprintf(path, LOGGER_PATH_SIZE, "%s", named);
    return n >= 0 && n < LOGGER_PATH_SIZE;
  }
  const char* dir = btk_getenv("PRO_DIRECTORY");
  if (dir == nullptr) {
    pro_printf("can not get PRO_DIRECTORY\n");
    return false;
  }
  const char* machine = btk_getenv("PRO_MACHINE_TYPE");
  if (machine == nullptr) {
    pro_printf("can not get PRO_MACHINE_TYPE\n");
    return false;
  }
  const int n = snprintf(path, LOGGER_PATH_SIZE, "%s/%s/obj/ziv_logger.exe", dir, machine);
  return n >= 0 && n < LOGGER_PATH_SIZE;
}

bool accessible(const char* path) {
  pfa* h = pfa_new_from_name(path);
  const bool ok = h != nullptr && pfa_access(h, kRun) == 1;
  if (h != nullptr) pfa_dispose(&h);
  if (!ok) pro_printf("can not access file %s\n", path);
  return ok;
}

}  // namespace

extern "C" int32_t pro_logger_init(int32_t, const char16_t* address) {
  LoggerState& s = logger_state();
  if (address == nullptr) address = u"";
  size_t n = 0;
  while (address[n] != 0 && n < LOGGER_PATH_SIZE) ++n;
  memcpy(s.url, address, n * sizeof(char16_t));
  s.url[n] = 0;
  int32_t length = 0;
  char url[LOGGER_PATH_SIZE] = {};
  const bool converted = btk_conv_wcs_to_mbs(url, sizeof url, &length, s.url, -1) == 0;
  // An address with blanks stays one argument of the logger.
  logger_put_quoted(s.url_arg, sizeof s.url_arg, "url=", converted ? url : "");
  if (!converted) return 0;
  if (s.active != 0) return 1;
  char path[LOGGER_PATH_SIZE];
  if (!program_path(path) || !accessible(path)) return 0;
  memcpy(s.program, path, sizeof path);
  snprintf(s.pr_arg + 3, sizeof s.pr_arg - 3, "%d", pro_getpid());
  const char* args[LOGGER_ARGS] = {s.program, s.url_arg,  "nm=xtop",   s.pr_arg,    s.st_arg,   s.la_arg,  s.vr_arg,
                                   s.dc_arg,  s.idle_arg, s.trail_arg, s.trace_arg, s.user_arg, s.host_arg};
  for (int i = 0; i < LOGGER_ARGS; ++i) s.argv[i] = args[i];
  s.argv[LOGGER_ARGS] = nullptr;
  s.active = 1;
  return 1;
}

extern "C" int32_t pro_logger_start_default(void) {
  if (pro_logger_is_active() != 0) return 1;
  return pro_logger_init(0, kDefaultAddress);
}

extern "C" void pro_logger_session_start(void) {
  pro_logger_update_status(PRO_LOGGER_START);
  pro_logger_run(PRO_LOGGER_START);
}
