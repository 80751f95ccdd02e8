/* The memory status of the system and of the process's address space. */
#ifndef EMU_WIN32_MEMORY_STATUS_H
#define EMU_WIN32_MEMORY_STATUS_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct emu_memorystatusex {
  DWORD dwLength; /* set to the record's size (64) before the call */
  DWORD dwMemoryLoad;
  uint64_t ullTotalPhys;
  uint64_t ullAvailPhys;
  uint64_t ullTotalPageFile;
  uint64_t ullAvailPageFile;
  uint64_t ullTotalVirtual;
  uint64_t ullAvailVirtual;
  uint64_t ullAvailExtendedVirtual;
} MEMORYSTATUSEX, *LPMEMORYSTATUSEX;

/* Physical memory from the kernel's counters; the virtual figures for a
   47-bit user address space, less what the process has mapped. FALSE with
   ERROR_INVALID_PARAMETER for a null record or a length other than 64. */
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status);

/* Test fixture: the available virtual memory to report (0: the real
   figure), and a failure of every call (FALSE, ERROR_NOT_ENOUGH_MEMORY). */
void emu_memory_status_set_avail_virtual(uint64_t bytes);
void emu_memory_status_set_failing(BOOL failing);

#ifdef __cplusplus
}
static_assert(sizeof(MEMORYSTATUSEX) == 64, "MEMORYSTATUSEX");
#endif

#endif
