// The fixture's scale of kernel wait time-outs, and Sleep.
#include "emu/win32/process/wait_scale.h"

#include <errno.h>
#include <time.h>

#include <atomic>

#include "emu/win32/files/fileio.h"

namespace {
std::atomic<uint32_t> g_per_mille{1000};
}

extern "C" void emu_wait_set_scale(DWORD per_mille) { g_per_mille = per_mille == 0 ? 1000 : per_mille; }

extern "C" DWORD emu_wait_scaled(DWORD milliseconds) {
  const uint32_t scale = g_per_mille;
  if (milliseconds == 0 || milliseconds == INFINITE || scale == 1000) return milliseconds;
  uint64_t scaled = static_cast<uint64_t>(milliseconds) * scale / 1000;
  if (scaled == 0) scaled = 1;
  // A long time-out scaled up must not turn into INFINITE.
  if (scaled >= INFINITE) scaled = INFINITE - 1;
  return static_cast<DWORD>(scaled);
}

extern "C" void Sleep(DWORD milliseconds) {
  const DWORD ms = emu_wait_scaled(milliseconds);
  timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
