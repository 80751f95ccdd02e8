// RaiseException: offered to the installed hook, otherwise fatal.
#include <atomic>
#include <stdio.h>

#include "emu/win32/console/console.h"
#include "emu/win32/console/exception.h"

static std::atomic<emu_exception_hook> g_hook{nullptr};

extern "C" emu_exception_hook emu_set_exception_hook(emu_exception_hook hook) { return g_hook.exchange(hook); }

extern "C" void RaiseException(DWORD code, DWORD flags, DWORD nargs, const ULONG_PTR* args) {
  if (args == nullptr) nargs = 0;
  if (nargs > EXCEPTION_MAXIMUM_PARAMETERS) nargs = EXCEPTION_MAXIMUM_PARAMETERS;
  emu_exception_hook hook = g_hook.load();
  // A handled exception returns to the caller, continuable or not.
  if (hook != nullptr && hook(code, flags, nargs, nargs != 0 ? args : nullptr) != 0) return;
  char text[40];
  int n = snprintf(text, sizeof text, "Unhandled exception 0x%08X\n", static_cast<unsigned>(code));
  emu_console_write(EMU_CONSOLE_STDERR, text, static_cast<size_t>(n));
  emu_process_exit(static_cast<int>(code));
}
