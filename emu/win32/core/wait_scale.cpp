// The fixture's scale of time-outs.
#include "emu/win32/core/wait_scale.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_per_mille{1000};
// The wait that never ends (INFINITE of the kernel waits).
constexpr DWORD kInfinite = 0xFFFFFFFFu;
}  // namespace

extern "C" void emu_wait_set_scale(DWORD per_mille) { g_per_mille = per_mille == 0 ? 1000 : per_mille; }

extern "C" DWORD emu_wait_scaled(DWORD milliseconds) {
  const uint32_t scale = g_per_mille;
  if (milliseconds == 0 || milliseconds == kInfinite || scale == 1000) return milliseconds;
  uint64_t scaled = static_cast<uint64_t>(milliseconds) * scale / 1000;
  if (scaled == 0) scaled = 1;
  // A long time-out scaled up must not turn into kInfinite.
  if (scaled >= kInfinite) scaled = kInfinite - 1;
  return static_cast<DWORD>(scaled);
}
