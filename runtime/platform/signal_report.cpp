// The raise of a C signal with a report of what happened, on the standard
// error of the console.
#include <signal.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/platform/nt_console.h"
#include "runtime/platform/nt_exit.h"

extern "C" int32_t nt_raise_signal_verbose(int32_t signal_number) {
  if (signal_number == -1) return 0;
  FILE* err = btk_get_stderr();
  nt_fprintf(err, "RAISING SIGNAL : Signal number : %d\n", signal_number);
  if (raise(signal_number) != 0) {
    nt_fprintf(err, "BAD ARGS\n");
    return 0;
  }
  nt_fprintf(err, "Raised Signal number : %d\n", signal_number);
  return 1;
}
