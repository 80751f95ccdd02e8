// Where the clock, the timing samples and the sleeps come from: the system
// by default, a test's fakes when installed.
#include "emu/win32/files/systime.h"
#include "emu/win32/process/wait_scale.h"
#include "runtime/platform/machine/nt_machine.h"
#include "runtime/platform/time/ptime.h"
#include "runtime/platform/time/ptime_internal.h"

namespace {

// Seconds and microseconds from one reading of the clock, so the two parts
// never straddle a second boundary.
void system_now(ptime_clock* out) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime);
  const int64_t since_1970 = ticks - INT64_C(116444736000000000);
  out->seconds = static_cast<int32_t>(since_1970 / 10000000);
  out->microseconds = static_cast<int32_t>(since_1970 % 10000000 / 10);
}

int32_t system_sample(nt_timing_record* out) {
  nt_timing_sample(out);
  return 1;
}

void system_sleep(uint32_t milliseconds) { Sleep(milliseconds); }

ptime_sources g_sources = {system_now, system_sample, system_sleep};

}  // namespace

namespace ptime_impl {

void now(ptime_clock* out) { g_sources.now(out); }
int32_t sample(nt_timing_record* out) { return g_sources.sample(out); }
void sleep_ms(uint32_t milliseconds) { g_sources.sleep_ms(milliseconds); }

ptime_clock span(const ptime_clock& a, const ptime_clock& b) {
  const int64_t micro = (static_cast<int64_t>(a.seconds) - b.seconds) * 1000000 + a.microseconds - b.microseconds;
  int64_t seconds = micro / 1000000, rest = micro % 1000000;
  if (rest < 0) {
    rest += 1000000;
    --seconds;
  }
  return ptime_clock{static_cast<int32_t>(seconds), static_cast<int32_t>(rest)};
}

}  // namespace ptime_impl

extern "C" void ptime_set_sources(const ptime_sources* sources) {
  g_sources.now = sources != nullptr && sources->now != nullptr ? sources->now : system_now;
  g_sources.sample = sources != nullptr && sources->sample != nullptr ? sources->sample : system_sample;
  g_sources.sleep_ms = sources != nullptr && sources->sleep_ms != nullptr ? sources->sleep_ms : system_sleep;
}
