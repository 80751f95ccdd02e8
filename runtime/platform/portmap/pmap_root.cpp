// The port map's root and its one-time test that volatile keys work.
#include <stdio.h>

#include <atomic>

#include "binding/startup/report/tk_dbg.h"
#include "emu/win32/files/fileio.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/process/wait.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/portmap/pmap_internal.h"
#include "runtime/platform/portmap/ziv_portmap.h"

namespace {

// Set once the test passed for tested_mask; a call with another mask tests
// again.
std::atomic<int32_t> usable{0};
std::atomic<uint32_t> tested_mask{0};

// Creates, reopens and deletes "volatile_portmap\<user>" with the mask.
bool test_volatile_keys(uint32_t access) {
  char user[257];
  DWORD size = sizeof user;
  if (!btk_GetUserName(user, &size) || user[0] == '\0') snprintf(user, sizeof user, "anonymous");
  char path[ZIV_KEY_BUFFER];
  snprintf(path, sizeof path, "%s\\%s", PMAP_MAP_KEY, user);
  HKEY key = nullptr;
  if (pmap_open_volatile(HKEY_CURRENT_USER, path, access, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  bool works = false;
  if (btk_RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, access, &key) == ERROR_SUCCESS) {
    works = true;
    RegCloseKey(key);
  }
  RegDeleteKeyExA(HKEY_CURRENT_USER, path, access, 0);
  return works;
}

// Every process of the user tests with the same key, so one process's
// deletion could fail another's reopening: the tests take turns under the
// port map's guard (when it can be had at all).
bool volatile_keys_work(uint32_t access) {
  HANDLE guard = btk_CreateMutex(nullptr, FALSE, PMAP_GUARD_MUTEX);
  const DWORD waited = guard != nullptr ? WaitForSingleObject(guard, INFINITE) : WAIT_FAILED;
  const bool works = test_volatile_keys(access);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(guard);
  if (guard != nullptr) CloseHandle(guard);
  return works;
}

}  // namespace

extern "C" HKEY pmap_registry_root(uint32_t access) {
  if (access != tested_mask.load()) usable.store(0);
  if (usable.load() == 0 && volatile_keys_work(access)) {
    tested_mask.store(access);
    usable.store(1);
  }
  if (usable.load() == 0) {
    nt_printf("Can not use registry for rpc mapping. portmapper must run\n");
    tk_crash_out();
    // A crash-out that returns leaves no root: nothing may fall back to
    // plain keys that outlive the session.
    return nullptr;
  }
  return HKEY_CURRENT_USER;
}
