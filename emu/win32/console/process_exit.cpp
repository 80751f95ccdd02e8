// emu_process_exit: the one replaceable way the runtime ends the process.
#include <atomic>
#include <stdio.h>
#include <stdlib.h>

#include "emu/win32/console/exception.h"

static std::atomic<emu_process_exit_hook> g_hook{nullptr};

extern "C" emu_process_exit_hook emu_set_process_exit_hook(emu_process_exit_hook hook) { return g_hook.exchange(hook); }

extern "C" void emu_process_exit(int status) {
  emu_process_exit_hook hook = g_hook.load();
  if (hook != nullptr) hook(status);
  // Default, and the fallback for a hook that returned.
  fflush(nullptr);
  exit(status);
}
