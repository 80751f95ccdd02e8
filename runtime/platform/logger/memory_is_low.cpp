// Whether the process is short of address space, for the logger's status.
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/logger/ziv_logger.h"
#include "emu/win32/core/memory_status.h"

namespace {
constexpr uint64_t kLow = 104857600;  // 100 MB
}

extern "C" int32_t pro_memory_is_low(void) {
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) {
    nt_printf("Could not obtain memory usage by GlobalMemoryStatusEx\n");
    return 1;
  }
  return status.ullAvailVirtual < kLow ? 1 : 0;
}
