// The base library's one-time start-up: operating-system facts, the
// allocator hooks of the btk_malloc family, the limits, the two critical
// sections and the status names. Its exit routine gives back what the
// start-up allocated, so that a module unloaded from a running process
// leaves nothing behind.
#include <stdlib.h>

#include "emu/win32/system/sysinfo.h"
#include "runtime/memory/alloc/btk_alloc.h"
#include "runtime/memory/setup/static_setup.h"
#include "runtime/platform/baselib/baselib.h"
#include "runtime/platform/baselib/baselib_internal.h"
#include "runtime/platform/baselib/btk_status.h"

namespace {

int32_t g_status = E_NOT_INITIALIZED;

void record_os_version(baselib_facts& facts) {
  facts.os_major = 5;
  facts.os_minor = 1;
  OSVERSIONINFOEXW ex = {};
  ex.dwOSVersionInfoSize = sizeof ex;
  OSVERSIONINFOW* info = reinterpret_cast<OSVERSIONINFOW*>(&ex);
  BOOL ok = GetVersionExW(info);
  if (!ok) {
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    ok = GetVersionExW(info);
  }
  if (ok && info->dwPlatformId == VER_PLATFORM_WIN32_NT) {
    facts.os_major = static_cast<int32_t>(info->dwMajorVersion);
    facts.os_minor = static_cast<int32_t>(info->dwMinorVersion);
  }
}

CRITICAL_SECTION* new_section() {
  CRITICAL_SECTION* section = static_cast<CRITICAL_SECTION*>(malloc(sizeof(CRITICAL_SECTION)));
  if (section != nullptr) InitializeCriticalSection(section);
  return section;
}

// Registered by the start-up; runs at unload after the static tear-down.
void baselib_exit() {
  baselib_facts& facts = btk_baselib_facts;
  for (CRITICAL_SECTION*& section : facts.sections) {
    if (section == nullptr) continue;
    DeleteCriticalSection(section);
    free(section);
    section = nullptr;
  }
  baselib_free_status_names();
  btk_static_log("base library exit");
}

}  // namespace

btk_init_hook_fn baselib_start_hook = baselib_start;

baselib_facts btk_baselib_facts = {5, 1, 4096, 1, {}, {nullptr, nullptr}};

extern "C" int32_t baselib_status(void) { return g_status; }

extern "C" int32_t baselib_start(void) {
  // First step: every later call through the hook, also one made while
  // this start-up runs, only reads the status.
  baselib_start_hook = baselib_status;
  btk_static_log("base library start-up");
  baselib_facts& facts = btk_baselib_facts;
  record_os_version(facts);

  SYSTEM_INFO system = {};
  GetSystemInfo(&system);
  facts.page_size = static_cast<int32_t>(system.dwPageSize);
  facts.processors = static_cast<int32_t>(system.dwNumberOfProcessors);

  facts.limits = baselib_limits{{-1, -1, -1, 0, 64, 259, 32767, 259, 15, 63, 255, 15, 32767, 8}, {65536, 2097152}};
  btk_malloc_hook = malloc;
  btk_free_hook = free;
  btk_realloc_hook = realloc;

  // A section that cannot be allocated stays null; the start-up goes on.
  // What an earlier run made (a test may run the start-up again) is kept.
  for (CRITICAL_SECTION*& section : facts.sections)
    if (section == nullptr) section = new_section();
  if (btk_status_names == nullptr) baselib_build_status_names();
  static bool exit_registered = false;
  if (!exit_registered) exit_registered = atexit(baselib_exit) == 0;
  g_status = E_OK;
  return E_OK;
}
