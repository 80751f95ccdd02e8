// btk_abort: the runtime's fatal stop. A hook found through the environment
// may cancel it; otherwise the message goes to the console output and the
// process ends with status 1.
#include <iostream>

#include "binding/startup/tk_abort.h"
#include "emu/win32/exception.h"

extern "C" int32_t btk_abort(const char* message, const char* source_path, int32_t line) {
  btk_abort_hook_fn hook = btk_abort_hook_get();
  if (hook != nullptr && hook(message, source_path, line) == 0) return 0;
  if (message != nullptr) std::cout << message << std::endl;
  emu_process_exit(1);
}
