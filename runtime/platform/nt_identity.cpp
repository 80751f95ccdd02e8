// The identity stubs: the process's own user and group ids, which the
// portable file functions compare with a file's owner and group. The first
// call of each says it is a stand-in when the run mode asks for traces.
#include <unistd.h>

#include "binding/startup/report/tk_runmode.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/nt_console.h"

namespace {

int32_t g_uid_said = 0;
int32_t g_gid_said = 0;

void say_once(int32_t* said) {
  if (*said != 0) return;
  *said = 1;
  if (get_run_mode() != 0) nt_printf("DUMMY - getpid\n");
}

}  // namespace

extern "C" int32_t nt_getuid(void) {
  say_once(&g_uid_said);
  return static_cast<int32_t>(getuid());
}

extern "C" int32_t nt_getgid(void) {
  say_once(&g_gid_said);
  return static_cast<int32_t>(getgid());
}
