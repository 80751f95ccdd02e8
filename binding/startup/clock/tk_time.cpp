// The toolkit's calendar clock and the seam that replaces it in tests.
#include "binding/startup/clock/tk_time.h"

#include <time.h>

#include <atomic>

namespace {

std::atomic<tk_time64_fn> g_clock{nullptr};

}  // namespace

extern "C" int64_t tk_time64(void) {
  if (tk_time64_fn clock = g_clock.load(std::memory_order_acquire)) return clock();
  return static_cast<int64_t>(time(nullptr));
}

extern "C" tk_time64_fn tk_time64_set_clock(tk_time64_fn clock) {
  return g_clock.exchange(clock, std::memory_order_acq_rel);
}
