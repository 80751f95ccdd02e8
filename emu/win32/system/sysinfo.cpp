// The version and machine facts of the emulated system: an NT-family
// system (6.1, build 7601, service pack 1) on this machine's processors.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "emu/win32/text/acp_text.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/system/sysinfo.h"
#include "emu/win32/core/utf.h"

namespace {

// Answers the version and system-information calls from fixed constants, two fixture overrides and
// sysconf. Both GetVersionEx forms pass through one template, which checks the caller's record
// size, clears the record and writes the numbers; each form then adds the service-pack text in its
// own character type. The overrides are plain globals without a lock, read afresh on each call, so
// a change shows in the next call.
constexpr DWORD kMajor = 6, kMinor = 1, kBuild = 7601;
constexpr char16_t kServicePack[] = u"Service Pack 1";
constexpr DWORD kProcessorType = 8664;

// What the fixtures set; platform id 0 and type 0: the defaults above.
struct VersionFixture {
  DWORD major, minor, build, platform;
} g_version{};
DWORD g_processor_type = 0;

// The checks and numbers of a version record of either character form
// (Info, or its extended form InfoEx); the caller writes the text.
template <typename Info, typename InfoEx>
bool put_version_numbers(Info* info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The size has to be read before the memset below wipes it, and it is put back afterwards. It
  // must match one form exactly: 276 or 284 bytes for the wide records, 148 or 156 for the narrow
  // ones.
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(Info) && size != sizeof(InfoEx)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  memset(info, 0, size);
  info->dwOSVersionInfoSize = size;
  // The platform id switches all four numbers together, so a fixture with major 0 is still
  // reported as set.
  const bool fixed = g_version.platform != 0;
  info->dwMajorVersion = fixed ? g_version.major : kMajor;
  info->dwMinorVersion = fixed ? g_version.minor : kMinor;
  info->dwBuildNumber = fixed ? g_version.build : kBuild;
  info->dwPlatformId = fixed ? g_version.platform : VER_PLATFORM_WIN32_NT;
  // Only the longer size shows that the caller's memory reaches these fields; writing them for the
  // short form would run past its end. A version fixture does not change them.
  if (size == sizeof(InfoEx)) {
    InfoEx* ex = reinterpret_cast<InfoEx*>(info);
    ex->wServicePackMajor = 1;
    ex->wProductType = 1;  // a workstation
  }
  return true;
}

}  // namespace

extern "C" BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  if (!put_version_numbers<OSVERSIONINFOW, OSVERSIONINFOEXW>(info)) return FALSE;
  // The array's size includes its terminator: 15 units, 30 bytes, well inside the 128 units of the
  // field.
  memcpy(info->szCSDVersion, kServicePack, sizeof kServicePack);
  return TRUE;
}

extern "C" BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!put_version_numbers<OSVERSIONINFOA, OSVERSIONINFOEXA>(info)) return FALSE;
  char* text = emu_utf16_to_utf8_dup(kServicePack);
  // If the conversion gave null, the field keeps the zeros from the memset, and the call still
  // succeeds with an empty text.
  if (text != nullptr) emu_acp_text_put(text, info->szCSDVersion, sizeof info->szCSDVersion);
  free(text);
  return TRUE;
}

extern "C" void GetSystemInfo(LPSYSTEM_INFO info) {
  if (info == nullptr) return;
  memset(info, 0, sizeof *info);
  const auto page = sysconf(_SC_PAGESIZE);
  const auto processors = sysconf(_SC_NPROCESSORS_ONLN);
  info->wProcessorArchitecture = 9;
  // sysconf gives -1 when it cannot tell, which must not reach the unsigned field; 4096 stands in,
  // as 1 does for the processor count.
  info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFFull);
  info->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
  // One bit for each processor: 4 give (1 << 4) - 1 = 15. Shifting a 64-bit value by 64 is
  // undefined, so from 64 processors on all bits are set directly.
  info->dwActiveProcessorMask =
      info->dwNumberOfProcessors >= 64 ? ~DWORD_PTR{0} : (DWORD_PTR{1} << info->dwNumberOfProcessors) - 1;
  info->dwProcessorType = g_processor_type != 0 ? g_processor_type : kProcessorType;
  info->dwAllocationGranularity = 65536;
  info->wProcessorLevel = 6;
}

extern "C" void emu_set_os_version(DWORD major, DWORD minor, DWORD build, DWORD platform_id) {
  g_version = VersionFixture{major, minor, build, platform_id};
}

extern "C" void emu_set_processor_type(DWORD type) { g_processor_type = type; }
