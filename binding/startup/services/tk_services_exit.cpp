// The base layer's way out of the process, through the platform's exit path
// when the table provides it.
#include <signal.h>

#include "binding/startup/services/tk_services.h"
#include "emu/win32/console/exception.h"

extern "C" void tk_exit_with_status(int32_t status) {
  const tk_base_services* s = tk_base_services_get();
  if (s != nullptr && s->exit_with_status != nullptr)
    s->exit_with_status(status);
  else
    emu_process_exit(status);
}

extern "C" int32_t tk_raise_signal_report(int32_t signal_number) {
  const tk_base_services* s = tk_base_services_get();
  if (s != nullptr && s->raise_signal_report != nullptr) return s->raise_signal_report(signal_number);
  return raise(signal_number) == 0 ? 1 : 0;
}
