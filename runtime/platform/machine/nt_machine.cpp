// The computer's name and the process's clocks.
#include "runtime/platform/machine/nt_machine.h"

#include <time.h>

#include <atomic>

#include "emu/crt/crt_time.h"
#include "runtime/encoding/os/os_wrappers.h"

namespace {
std::atomic<int64_t> g_timing_start{-1};
}

extern "C" int64_t nt_time64(int64_t* time_out) {
  const int64_t now = static_cast<int64_t>(time(nullptr));
  if (time_out != nullptr) *time_out = now;
  return now;
}

extern "C" int32_t nt_timing_sample(nt_timing_record* record) {
  const int64_t now = nt_time64(nullptr);
  // The first sample of the process sets the start, once even under races;
  // a losing racer reads the winner's start.
  int64_t start = g_timing_start.load();
  if (start == -1 && g_timing_start.compare_exchange_strong(start, now)) start = now;
  record->milliseconds = static_cast<int32_t>((now - start) * 1000);
  // The C runtime's clock counts milliseconds, the unit of the other field:
  // a wait on the sum of the two adds like to like.
  record->ticks = crt_clock();
  record->reserved1 = 0;
  record->reserved2 = 0;
  return record->milliseconds;
}

extern "C" int32_t pro_get_computer_name(char* destination, int32_t size) {
  if (destination == nullptr || size <= 0) return 0;
  DWORD length = static_cast<DWORD>(size);
  return btk_GetComputerName(destination, &length) ? 1 : 0;
}
