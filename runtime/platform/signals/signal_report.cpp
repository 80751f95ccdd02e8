// The raise of a C signal with a report of what happened, on the standard
// error of the console.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/nt_exit.h"
#include "runtime/platform/signals/sig_handler.h"
#include "runtime/platform/signals/signal_report_internal.h"

extern "C" int32_t nt_report_raise_result(int32_t signal_number, int32_t result) {
  // The text and the answer for each result of the raise; an unknown result
  // prints nothing and answers 0.
  static const struct {
    const char* text;
    int32_t answer;
  } kOutcomes[] = {
      {nullptr, 1},
      {"BAD ARGS\n", 0},
      {"SYSTEM ERROR\n", 0},
      {"APPLICATION ERROR\n", 0},
      {"OPERATION NOT SUPPORTED\n", 1},
  };
  if (result < 0 || result > 4) return 0;
  FILE* err = btk_get_stderr();
  if (result == 0)
    nt_fprintf(err, "Raised Signal number : %d\n", signal_number);
  else
    nt_fprintf(err, "%s", kOutcomes[result].text);
  return kOutcomes[result].answer;
}

extern "C" int32_t nt_raise_signal_verbose(int32_t signal_number) {
  if (signal_number == -1) return 0;
  nt_fprintf(btk_get_stderr(), "RAISING SIGNAL : Signal number : %d\n", signal_number);
  return nt_report_raise_result(signal_number, sig_raise(signal_number));
}
