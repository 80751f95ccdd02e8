/* Operating-system version and machine facts. The emulated system reports
   itself as a member of the NT family. */
#ifndef EMU_WIN32_SYSINFO_H
#define EMU_WIN32_SYSINFO_H

#include "emu/win32/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VER_PLATFORM_WIN32s 0u
#define VER_PLATFORM_WIN32_WINDOWS 1u
#define VER_PLATFORM_WIN32_NT 2u

typedef struct emu_osversioninfo_w {
  DWORD dwOSVersionInfoSize; /* the caller's record size, set before the call */
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *LPOSVERSIONINFOW;

typedef struct emu_osversioninfoex_w {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXW, *LPOSVERSIONINFOEXW;

/* Fills either record form, chosen by dwOSVersionInfoSize; any other size
   gives FALSE with ERROR_INSUFFICIENT_BUFFER, a null record FALSE with
   ERROR_INVALID_PARAMETER. */
BOOL GetVersionExW(LPOSVERSIONINFOW info);

typedef struct emu_system_info {
  WORD wProcessorArchitecture; /* 9: x64 */
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;

/* Page size and processor count of this machine. */
void GetSystemInfo(LPSYSTEM_INFO info);

/* The emulated Windows directory: "C:\WINDOWS" (on the default drive table
   the Linux directory /WINDOWS, which need not exist), or the Windows name
   in the environment variable EMU_WINDIR when that is set and not empty,
   in absolute form (path.h; only a root ends with a separator). Fits (size >
   length): the length without terminator. Otherwise the size needed
   including the terminator, buffer untouched. 0 with the last error on
   failure (ERROR_INVALID_PARAMETER for a null buffer with a non-zero size,
   the path error of an EMU_WINDIR that is not a valid name). The wide form
   counts UTF-16 units. */
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);

#ifdef __cplusplus
}
static_assert(sizeof(OSVERSIONINFOW) == 276, "OSVERSIONINFOW");
static_assert(sizeof(OSVERSIONINFOEXW) == 284, "OSVERSIONINFOEXW");
static_assert(sizeof(SYSTEM_INFO) == 48, "SYSTEM_INFO");
#endif

#endif
