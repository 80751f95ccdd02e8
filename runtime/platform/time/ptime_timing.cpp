// The timing messages: off until PRO_DISPLAY_TIMING is set at timing_init,
// then each report prints the time since the previous one.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/time/ptime.h"
#include "runtime/platform/time/ptime_internal.h"

using namespace ptime_impl;

namespace {
// Measures intervals against one shared reference time and prints them while the switch is on.
// timing_init must find its variable set before reports and stamps print anything; a report moves
// the reference, a stamp does not. timing_reference and timing_elapsed ignore the switch and work
// on the same reference.
bool g_on = false;
ptime_clock g_reference = {0, 0};
}  // namespace

extern "C" void timing_init(void) {
  if (btk_getenv("PRO_DISPLAY_TIMING") == nullptr) return;
  g_on = true;
  now(&g_reference);
  timing_stamp("\nRunning Application");
}

extern "C" void timing_report(const char* label, const char* text) {
  if (!g_on) return;
  ptime_clock c;
  now(&c);
  const ptime_clock e = span(c, g_reference);
  // Whole milliseconds, cut and not rounded: 345678 microseconds print as 345.
  nt_printf("%27s: %3d.%03d seconds: %s\n", label != nullptr ? label : "", e.seconds, e.microseconds / 1000,
            text != nullptr ? text : "");
  // Reuses the reading taken before printing, so the time spent printing counts in the next
  // interval.
  g_reference = c;
}

extern "C" void timing_stamp(const char* label) {
  if (!g_on) return;
  ptime_clock c;
  now(&c);
  nt_printf("%s, time is %d.%02d seconds.\n", label != nullptr ? label : "", c.seconds, c.microseconds / 10000);
}

// With restore 0, hands out the old reference and starts a new one; a nonzero restore puts saved
// parts back, so a caller can time an inner interval and then resume the outer one.
extern "C" void timing_reference(int32_t restore, int32_t* seconds, int32_t* microseconds) {
  if (restore) {
    if (seconds != nullptr) g_reference.seconds = *seconds;
    if (microseconds != nullptr) g_reference.microseconds = *microseconds;
    return;
  }
  if (seconds != nullptr) *seconds = g_reference.seconds;
  if (microseconds != nullptr) *microseconds = g_reference.microseconds;
  now(&g_reference);
}

extern "C" void timing_elapsed(int32_t* seconds, int32_t* microseconds, int32_t* now_seconds,
                               int32_t* now_microseconds) {
  ptime_clock c;
  now(&c);
  const ptime_clock e = span(c, g_reference);
  if (seconds != nullptr) *seconds = e.seconds;
  if (microseconds != nullptr) *microseconds = e.microseconds;
  if (now_seconds != nullptr) *now_seconds = c.seconds;
  if (now_microseconds != nullptr) *now_microseconds = c.microseconds;
}

extern "C" void ptime_reset_for_tests(int32_t timing_on) {
  g_on = timing_on != 0;
  g_reference = ptime_clock{0, 0};
  reset_conversion_caches();
}
