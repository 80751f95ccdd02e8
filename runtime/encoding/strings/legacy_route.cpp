// The legacy route of a session language, and the messages of a failed
// Windows conversion.
#include "binding/startup/services/tk_services.h"
#include "runtime/encoding/strings/legacy_route_internal.h"

#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/types.h"

namespace {

// Windows' ERROR_INVALID_FLAGS; the emulation never reports it.
constexpr DWORD kErrorInvalidFlags = 1004;

}  // namespace

// English and Japanese have a route each, and the listed languages share the code-page route. Any
// other value, negative ones included, falls to the C library, so a new language needs a case here
// to go elsewhere.
extern "C" btk_legacy_route btk_legacy_route_of(int32_t language) {
  switch (language) {
    case 0: return BTK_ROUTE_BYTES;
    case 1: return BTK_ROUTE_EUC;
    case 4:
    case 6:
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 20: return BTK_ROUTE_CODE_PAGE;
    default: return BTK_ROUTE_CLIB;
  }
}

// The error is read before anything is printed, since a later call could replace it. For the same
// reason callers must come here straight after the failed conversion.
extern "C" void btk_print_code_page_error(const char* prefix) {
  const DWORD error = GetLastError();
  switch (error) {
    case ERROR_INVALID_PARAMETER: tk_console_printf("%s:ERROR_INVALID_PARAMETER\n", prefix); break;
    case ERROR_INSUFFICIENT_BUFFER: tk_console_printf("%s:ERROR_INSUFFICIENT_BUFFER\n", prefix); break;
    case kErrorInvalidFlags: tk_console_printf("%s:ERROR_INVALID_FLAGS\n", prefix); break;
    case ERROR_NO_UNICODE_TRANSLATION: tk_console_printf("%s:ERROR_NO_UNICODE_TRANSLATION\n", prefix); break;
    // An error without a name here is still reported, by its number.
    default: tk_console_printf("%s:Error - %d\n", prefix, static_cast<int>(error)); break;
  }
}
