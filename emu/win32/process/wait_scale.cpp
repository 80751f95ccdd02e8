// Sleep, for the scaled time.
#include "emu/win32/process/wait_scale.h"

#include <errno.h>
#include <time.h>

// Sleeps the scaled time: 1500 ms gives 1 s and 500000000 ns; after a signal, the rest.
extern "C" void Sleep(DWORD milliseconds) {
  const DWORD ms = emu_wait_scaled(milliseconds);
  timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
