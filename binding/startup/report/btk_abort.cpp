// btk_abort: the runtime's fatal stop. A hook found through the environment
// may cancel it; otherwise the message goes to the console output and the
// process ends with status 1, in non-interactive mode after a
// non-continuable exception that a handler may take.
#include <iostream>

#include "binding/startup/report/tk_abort.h"
#include "emu/win32/console/exception.h"
#include "runtime/platform/baselib/baselib.h"

namespace {

constexpr DWORD kNoncontinuableException = 0xC0000025u;

}  // namespace

extern "C" int32_t btk_abort(const char* message, const char* source_path, int32_t line) {
  btk_abort_hook_fn hook = btk_abort_hook_get();
  if (hook != nullptr && hook(message, source_path, line) == 0) return 0;
  if (message != nullptr) std::cout << message << std::endl;
  if (theCTState.non_interactive != 0) {
    std::cout << "Nointeractive mode - aborting." << std::endl;
    RaiseException(kNoncontinuableException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  }
  emu_process_exit(1);
}
