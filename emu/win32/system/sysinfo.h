/* Operating-system version and machine facts. The emulated system reports
   itself as a member of the NT family. */
#ifndef EMU_WIN32_SYSINFO_H
#define EMU_WIN32_SYSINFO_H

#include "emu/win32/core/types.h"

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

typedef struct emu_osversioninfo_a {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
} OSVERSIONINFOA, *LPOSVERSIONINFOA;

typedef struct emu_osversioninfoex_a {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
} OSVERSIONINFOEXA, *LPOSVERSIONINFOEXA;

/* Fills either record form, chosen by dwOSVersionInfoSize; any other size
   gives FALSE with ERROR_INSUFFICIENT_BUFFER, a null record FALSE with
   ERROR_INVALID_PARAMETER. The narrow form gives the service-pack text in
   the ANSI code page. */
BOOL GetVersionExA(LPOSVERSIONINFOA info);
BOOL GetVersionExW(LPOSVERSIONINFOW info);

#define MAX_COMPUTERNAME_LENGTH 15
#define ERROR_BUFFER_OVERFLOW 111u

/* The computer name: the first label of the host name (winsock.h's, so
   emu_set_host_name stands another in for tests) with its ASCII letters in
   upper case, cut to MAX_COMPUTERNAME_LENGTH characters. *size is the
   buffer's size in units (the narrow form: bytes of the ANSI code page);
   on success TRUE with the name and its terminator in the buffer and *size
   set to the length without the terminator. FALSE with
   ERROR_BUFFER_OVERFLOW and *size set to the size needed (terminator
   included) when the buffer is missing or too small; ERROR_INVALID_PARAMETER
   without a size; ERROR_GEN_FAILURE when the host name cannot be had. */
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);
BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);
/* Test fixture: the computer name comes from name instead of the host name
   (still cut and upper-cased as above); null or empty goes back to the
   host name. Not thread-safe against a concurrent GetComputerName. */
void emu_set_computer_name(const char* name);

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

/* Page size and processor count of this machine; processor type 8664. */
void GetSystemInfo(LPSYSTEM_INFO info);

/* Test fixtures, not thread-safe against the calls they change: the
   version GetVersionEx reports (platform id 0 goes back to the emulated
   system's own), and the processor type GetSystemInfo reports (0 goes
   back to 8664). */
void emu_set_os_version(DWORD major, DWORD minor, DWORD build, DWORD platform_id);
void emu_set_processor_type(DWORD type);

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
static_assert(sizeof(OSVERSIONINFOA) == 148, "OSVERSIONINFOA");
static_assert(sizeof(OSVERSIONINFOEXA) == 156, "OSVERSIONINFOEXA");
static_assert(sizeof(SYSTEM_INFO) == 48, "SYSTEM_INFO");
#endif

#endif
