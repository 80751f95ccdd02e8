// CreateProcess by running mode. In "Unicode" mode the names, the command
// line and the directory are converted, and the start-up record is copied
// field by field into a wide one with its desktop and title converted; the
// environment block goes as it is.
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/os/os_results_internal.h"
#include "runtime/encoding/os/os_wrappers.h"

extern "C" BOOL btk_CreateProcess(LPCSTR application, LPSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                                  LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD flags,
                                  LPVOID environment, LPCSTR directory, LPSTARTUPINFOA startup,
                                  LPPROCESS_INFORMATION information) {
  if (btk_running_mode_is_legacy())
    return CreateProcessA(application, command_line, process_attributes, thread_attributes, inherit_handles, flags,
                          environment, directory, startup, information);
  BtkOsWideArgs args;
  char16_t* wide_application = args.add(application);
  char16_t* wide_line = args.add(command_line);
  char16_t* wide_directory = args.add(directory);
  STARTUPINFOW wide_startup = {};
  if (startup != nullptr) {
    wide_startup.cb = sizeof wide_startup;
    wide_startup.lpDesktop = args.add(startup->lpDesktop);
    wide_startup.lpTitle = args.add(startup->lpTitle);
    wide_startup.dwX = startup->dwX;
    wide_startup.dwY = startup->dwY;
    wide_startup.dwXSize = startup->dwXSize;
    wide_startup.dwYSize = startup->dwYSize;
    wide_startup.dwXCountChars = startup->dwXCountChars;
    wide_startup.dwYCountChars = startup->dwYCountChars;
    wide_startup.dwFillAttribute = startup->dwFillAttribute;
    wide_startup.dwFlags = startup->dwFlags;
    wide_startup.wShowWindow = startup->wShowWindow;
    wide_startup.cbReserved2 = startup->cbReserved2;
    wide_startup.lpReserved2 = startup->lpReserved2;
    wide_startup.hStdInput = startup->hStdInput;
    wide_startup.hStdOutput = startup->hStdOutput;
    wide_startup.hStdError = startup->hStdError;
  }
  if (!args.ok()) return FALSE;
  return CreateProcessW(wide_application, wide_line, process_attributes, thread_attributes, inherit_handles, flags,
                        environment, wide_directory, startup != nullptr ? &wide_startup : nullptr, information);
}
