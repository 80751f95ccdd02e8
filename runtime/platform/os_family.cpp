// The operating system's family and version, asked of the system once.
#include "runtime/platform/os_family.h"

#include "runtime/encoding/os/os_wrappers.h"

namespace {

int32_t g_not_nt = -1;
int32_t g_above_5 = -1;

// The narrow version record; zero fields when the system does not answer.
OSVERSIONINFOA version() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!btk_GetVersionEx(&info)) {
    info = OSVERSIONINFOA{};
    info.dwOSVersionInfoSize = sizeof info;
  }
  return info;
}

}  // namespace

extern "C" int32_t pro_os_is_not_nt(void) {
  if (g_not_nt < 0) g_not_nt = version().dwPlatformId != VER_PLATFORM_WIN32_NT ? 1 : 0;
  return g_not_nt;
}

extern "C" int32_t pro_os_version_above_5(void) {
  if (g_above_5 < 0) g_above_5 = version().dwMajorVersion >= 6 ? 1 : 0;
  return g_above_5;
}
