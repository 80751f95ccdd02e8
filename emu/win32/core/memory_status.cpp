// GlobalMemoryStatusEx from sysinfo and the process's mapped size.
#include "emu/win32/core/memory_status.h"

#include <stdio.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>

#include "emu/win32/core/lasterror.h"

namespace {

// Answers a memory query in one pass: the record's length is checked before anything is written,
// then one sysinfo reading gives the physical and swap figures, and the process's own mappings
// give the virtual ones. Two atomics, settable from any thread, step in: one fails the call, the
// other replaces the available virtual figure.
constexpr uint64_t kUserSpace = 0x7FFFFFFEFFFFull;  // top of a 47-bit user space
std::atomic<uint64_t> g_avail_virtual{0};
std::atomic<bool> g_failing{false};

// The first number in statm counts pages, hence the page-size factor; an unreadable file gives 0.
uint64_t mapped_bytes() {
  FILE* f = fopen("/proc/self/statm", "r");
  unsigned long long pages = 0;
  if (f != nullptr) {
    if (fscanf(f, "%llu", &pages) != 1) pages = 0;
    fclose(f);
  }
  return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

extern "C" BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
  if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (g_failing.load()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  struct sysinfo info = {};
  sysinfo(&info);
  const uint64_t unit = info.mem_unit != 0 ? info.mem_unit : 1;
  status->ullTotalPhys = info.totalram * unit;
  status->ullAvailPhys = (info.freeram + info.bufferram) * unit;
  status->ullTotalPageFile = status->ullTotalPhys + info.totalswap * unit;
  status->ullAvailPageFile = status->ullAvailPhys + info.freeswap * unit;
  // Available memory of 2 GB in 8 GB is 25 percent, so the load is 75.
  status->dwMemoryLoad =
      status->ullTotalPhys != 0 ? static_cast<DWORD>(100 - status->ullAvailPhys * 100 / status->ullTotalPhys) : 0;
  status->ullTotalVirtual = kUserSpace;
  const uint64_t fixed = g_avail_virtual.load();
  const uint64_t mapped = mapped_bytes();
  // Mappings beyond kUserSpace give 0, since the unsigned subtraction would wrap.
  status->ullAvailVirtual = fixed != 0 ? fixed : mapped < kUserSpace ? kUserSpace - mapped : 0;
  status->ullAvailExtendedVirtual = 0;
  return TRUE;
}

extern "C" void emu_memory_status_set_avail_virtual(uint64_t bytes) { g_avail_virtual.store(bytes); }
extern "C" void emu_memory_status_set_failing(BOOL failing) { g_failing.store(failing != FALSE); }
