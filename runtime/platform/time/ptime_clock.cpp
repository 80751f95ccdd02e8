// The current clock, elapsed times, CPU times, sleeps and the delay.
#include <limits.h>

#include "binding/startup/report/tk_runmode.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/machine/nt_machine.h"
#include "runtime/platform/time/ptime.h"
#include "runtime/platform/time/ptime_internal.h"
#include "runtime/text/pro_format.h"
#include "emu/win32/files/systime.h"

using namespace ptime_impl;

extern "C" int32_t ptime_now(ptime_clock* out) {
  if (out != nullptr) now(out);
  return 0;
}

extern "C" int32_t ptime_clock_now(ptime_clock* out) { return ptime_now(out); }
extern "C" int32_t ptime_clock_now_2(ptime_clock* out) { return ptime_now(out); }

extern "C" double ptime_clock_seconds(void) {
  ptime_clock c;
  now(&c);
  return c.seconds + c.microseconds / 1000000.0;
}

extern "C" int32_t ptime_clock_elapsed(ptime_clock* value) {
  if (value == nullptr) return 0;
  ptime_clock c;
  now(&c);
  *value = span(c, *value);
  return 0;
}

extern "C" int32_t ptime_print_elapsed(const ptime_clock* elapsed, const char* label) {
  const ptime_clock e = elapsed != nullptr ? *elapsed : ptime_clock{0, 0};
  pro_printf("elapsed time for %s was %d seconds, %d microseconds\n", label != nullptr ? label : "", e.seconds,
             e.microseconds);
  return 0;
}

extern "C" int32_t ptime_print_fps(const ptime_clock* elapsed, const char* label) {
  const double seconds = elapsed != nullptr ? elapsed->seconds + elapsed->microseconds / 1000000.0 : 0.0;
  pro_printf("frames per second for %s was %.3f\n", label != nullptr ? label : "", seconds > 0 ? 1.0 / seconds : 0.0);
  return 0;
}

namespace {

// 100-nanosecond units split into seconds and microseconds, in integers so
// no precision is lost.
int32_t cpu_time(ptime_clock* out, bool kernel) {
  if (out == nullptr) return 0;
  FILETIME creation, exit, kernel_time, user_time;
  uint64_t ticks = 0;
  if (GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel_time, &user_time)) {
    const FILETIME& t = kernel ? kernel_time : user_time;
    ticks = static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime;
  }
  out->seconds = static_cast<int32_t>(ticks / 10000000);
  out->microseconds = static_cast<int32_t>(ticks % 10000000 / 10);
  return 0;
}

}  // namespace

extern "C" int32_t ptime_kernel_time(ptime_clock* out) { return cpu_time(out, true); }
extern "C" int32_t ptime_user_time(ptime_clock* out) { return cpu_time(out, false); }

extern "C" int32_t pro_sleep_usec(int32_t microseconds) {
  if (microseconds >= 1000) sleep_ms(static_cast<uint32_t>(microseconds / 1000));
  return 1;
}

extern "C" int32_t pro_sleep_timeval(ptime_clock span_to_sleep) {
  if (span_to_sleep.seconds < 0 || span_to_sleep.microseconds < 0) return 0;
  if (span_to_sleep.seconds == 0 && span_to_sleep.microseconds == 0) return 0;
  const int64_t seconds = span_to_sleep.seconds > 1000000 ? 1000000 : span_to_sleep.seconds;
  int64_t milliseconds = seconds * 1000 + span_to_sleep.microseconds / 1000;
  if (milliseconds < 1) milliseconds = 1;
  sleep_ms(static_cast<uint32_t>(milliseconds));
  return 1;
}

extern "C" int32_t spg_delay(int32_t tenths, const void*, const void*, const void*) {
  if (tenths < 0) return -1;
  const int32_t mode = get_run_mode();
  if (tenths > 30) {
    tenths = 30;
    if (mode != 0) nt_printf("spg_delay: More than a 3 second delay requested.\n");
  }
  if (mode == 9029 || mode == 9129 || mode == 9229 || mode == 9329) return 0;
  nt_timing_record first;
  if (!sample(&first)) return -1;
  // Tenths to milliseconds, rounded to the nearest whole number.
  const int64_t divisor = mode == 73 ? 100 : 10;
  const int64_t target = (static_cast<int64_t>(tenths) * 1000 + divisor / 2) / divisor;
  // The wait runs on the samples' clock ticks alone: they count monotonic
  // milliseconds, where the other counter moves in whole seconds and would
  // end the wait early at each second boundary. Both readings are whole
  // milliseconds, so the wait ends only once more than the target has
  // passed. The difference is taken modulo 2^32, so a wrap does not end it.
  // Between samples the thread sleeps for what is left, rather than spin a
  // core; a sleep that ends early (a signal, a scaled wait) only means one
  // more sample and sleep.
  const uint32_t start = static_cast<uint32_t>(first.ticks);
  for (;;) {
    nt_timing_record next;
    if (!sample(&next)) return -1;
    const uint64_t passed = static_cast<uint32_t>(next.ticks) - start;
    if (passed > static_cast<uint64_t>(target)) return 0;
    sleep_ms(static_cast<uint32_t>(static_cast<uint64_t>(target) - passed + 1));
  }
}
