// Reports of the printf engines. Format errors are reported only in strict
// mode, which the environment switches on once per process; an overlap of
// a string argument with the destination is reported always.
#include <stdio.h>

#include "basictk/baselib/srcrtl/btkvsprintf.h"
#include "binding/startup/report/tk_abort.h"
#include "emu/crt/crt_env.h"

extern "C" {

int32_t btk_printf_strict = -1;

void btk_printf_report(const char* engine, const char* complaint, int32_t always) {
  if (btk_printf_strict < 0) btk_printf_strict = crt_getenv("BTK_USE_STRICT_PRINTF") != nullptr ? 1 : 0;
  if (!always && btk_printf_strict == 0) return;
  char message[160];
  snprintf(message, sizeof message, "%s: %s", engine, complaint);
  btk_abort(message, "basictk/baselib/srcrtl/btkprintf", 1819);
}

}  // extern "C"
