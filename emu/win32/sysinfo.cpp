// The version and machine facts of the emulated system: an NT-family
// system (6.1, build 7601, service pack 1) on this machine's processors.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "emu/win32/file_internal.h"
#include "emu/win32/lasterror.h"
#include "emu/win32/sysinfo.h"
#include "emu/win32/utf.h"

namespace {

constexpr DWORD kMajor = 6, kMinor = 1, kBuild = 7601;
constexpr char16_t kServicePack[] = u"Service Pack 1";
constexpr DWORD kProcessorType = 8664;

// What the fixtures set; platform id 0 and type 0: the defaults above.
struct VersionFixture {
  // platform acts as the switch: while it is 0, the other three values are ignored, even when they
  // are set.
  DWORD major, minor, build, platform;
} g_version{};
DWORD g_processor_type = 0;

}  // namespace

extern "C" BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The caller's size field tells which of the two structures it passed, and so how many bytes may
  // be written.
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Clears the size field too, which is why it was read first and is put back next.
  memset(info, 0, size);
  info->dwOSVersionInfoSize = size;
  // The fixture replaces all four numbers or none. After emu_set_os_version(5, 1, 2600, 2) the
  // answer is 5.1.2600, but with platform 0 it stays 6.1.7601.
  const bool fixed = g_version.platform != 0;
  info->dwMajorVersion = fixed ? g_version.major : kMajor;
  info->dwMinorVersion = fixed ? g_version.minor : kMinor;
  info->dwBuildNumber = fixed ? g_version.build : kBuild;
  info->dwPlatformId = fixed ? g_version.platform : VER_PLATFORM_WIN32_NT;
  // sizeof counts the closing NUL: 14 characters and the NUL, 15 units. The text is the same
  // whether or not a version was set.
  memcpy(info->szCSDVersion, kServicePack, sizeof kServicePack);
  // Only the larger structure has room for these fields; writing them into the smaller one would
  // run past its end.
  if (size == sizeof(OSVERSIONINFOEXW)) {
    LPOSVERSIONINFOEXW ex = reinterpret_cast<LPOSVERSIONINFOEXW>(info);
    ex->wServicePackMajor = 1;
    ex->wProductType = 1;  // a workstation
  }
  return TRUE;
}

extern "C" BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD size = info->dwOSVersionInfoSize;
  const bool extended = size == sizeof(OSVERSIONINFOEXA);
  if (size != sizeof(OSVERSIONINFOA) && !extended) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  OSVERSIONINFOEXW wide;
  // Asks the wide form for the matching structure, so both forms share one source for the values.
  // The call below cannot fail, since the pointer is not null and the size is one of the two it
  // accepts.
  wide.dwOSVersionInfoSize = extended ? sizeof(OSVERSIONINFOEXW) : sizeof(OSVERSIONINFOW);
  GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&wide));
  memset(info, 0, size);
  info->dwOSVersionInfoSize = size;
  info->dwMajorVersion = wide.dwMajorVersion;
  info->dwMinorVersion = wide.dwMinorVersion;
  info->dwBuildNumber = wide.dwBuildNumber;
  info->dwPlatformId = wide.dwPlatformId;
  char* text = emu_utf16_to_utf8_dup(wide.szCSDVersion);
  // When the conversion fails, the service pack text stays empty from the memset above, and the
  // call still succeeds.
  if (text != nullptr) emu_acp_text_put(text, info->szCSDVersion, sizeof info->szCSDVersion);
  free(text);
  // With the plain size the wide form did not fill these members of wide, so they may be read only
  // in the extended case.
  if (extended) {
    LPOSVERSIONINFOEXA ex = reinterpret_cast<LPOSVERSIONINFOEXA>(info);
    ex->wServicePackMajor = wide.wServicePackMajor;
    ex->wServicePackMinor = wide.wServicePackMinor;
    ex->wSuiteMask = wide.wSuiteMask;
    ex->wProductType = wide.wProductType;
    ex->wReserved = wide.wReserved;
  }
  return TRUE;
}

extern "C" void GetSystemInfo(LPSYSTEM_INFO info) {
  if (info == nullptr) return;
  memset(info, 0, sizeof *info);
  const auto page = sysconf(_SC_PAGESIZE);
  const auto processors = sysconf(_SC_NPROCESSORS_ONLN);
  info->wProcessorArchitecture = 9;
  // sysconf gives -1 when it cannot tell; the page size then falls back to 4096, and the processor
  // count below to 1.
  info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFFull);
  info->dwNumberOfProcessors = processors > 0 ? static_cast<DWORD>(processors) : 1;
  // One bit for each processor: 4 processors give (1 << 4) - 1 = 0xF. From 64 on the mask is all
  // ones, because shifting a 64-bit value by 64 or more is undefined.
  info->dwActiveProcessorMask =
      info->dwNumberOfProcessors >= 64 ? ~DWORD_PTR{0} : (DWORD_PTR{1} << info->dwNumberOfProcessors) - 1;
  info->dwProcessorType = g_processor_type != 0 ? g_processor_type : kProcessorType;
  info->dwAllocationGranularity = 65536;
  info->wProcessorLevel = 6;
}

// Holds for later version queries of both forms, as the narrow one asks the wide one. Platform id
// 0 brings the defaults back.
extern "C" void emu_set_os_version(DWORD major, DWORD minor, DWORD build, DWORD platform_id) {
  g_version = VersionFixture{major, minor, build, platform_id};
}

// Type 0 returns GetSystemInfo to its default processor type.
extern "C" void emu_set_processor_type(DWORD type) { g_processor_type = type; }
