// A process-wide tick counter: reset, then count up to a threshold of 50.
#include "runtime/fileutil/lzw.h"

static int32_t g_ticks = 0;

extern "C" int32_t tick_count_check(int32_t kind) {
  if (kind == 2) {
    g_ticks = 0;
    return 1;
  }
  if (kind == 3) {
    if (g_ticks < 50) g_ticks++;  // stays at the threshold, never wraps
    return g_ticks >= 50 ? 1 : 0;
  }
  return 1;
}
