// Registering a program's port, tied to the life of the registering process.
#include <stdio.h>

#include "emu/win32/files/fileio.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/process/wait.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/portmap/pmap_internal.h"
#include "runtime/platform/portmap/ziv_portmap.h"

namespace {

bool write_port(HKEY key, const char* name, int32_t port) {
  const DWORD data = static_cast<DWORD>(port);
  return btk_RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) == ERROR_SUCCESS;
}

// Makes this process the program's owner: its liveness mutex (kept open
// until the process ends), the owner entry, then the rpc value. The owner
// entry goes again when the rpc value cannot be written, so the two always
// agree. True when both were written.
bool take_ownership(HKEY map, HKEY owners, int32_t program, const char* owner_name, const char* rpc_name,
                    int32_t port) {
  if (!pmap_hold_liveness(program, owner_name)) return false;
  if (!write_port(owners, owner_name, port)) return false;
  if (!write_port(map, rpc_name, port)) {
    btk_RegDeleteValue(owners, owner_name);
    return false;
  }
  return true;
}

// The owner entry exists and no process holds the program's liveness
// mutex any longer.
bool owner_gone(HKEY owners, const char* owner_name) {
  DWORD data = 0;
  DWORD size = sizeof data;
  if (btk_RegQueryValueEx(owners, owner_name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS)
    return false;
  HANDLE alive = btk_OpenMutex(0, FALSE, owner_name);
  if (alive == nullptr) return GetLastError() == ERROR_FILE_NOT_FOUND;
  CloseHandle(alive);
  return false;
}

int32_t register_locked(HKEY root, HKEY map, int32_t program, const char* owner_name, const char* rpc_name,
                        int32_t port, uint32_t access) {
  DWORD data = 0;
  DWORD size = sizeof data;
  const bool exists =
      btk_RegQueryValueEx(map, rpc_name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size) == ERROR_SUCCESS;
  HKEY owners = nullptr;
  if (pmap_open_volatile(root, PMAP_OWNER_KEY, access, &owners) != ERROR_SUCCESS) return 0;
  int32_t result = 0;
  if (!exists)
    result = take_ownership(map, owners, program, owner_name, rpc_name, port) ? 1 : 0;
  else if (owner_gone(owners, owner_name))
    take_ownership(map, owners, program, owner_name, rpc_name, port);  // a replacement still gives 0
  RegCloseKey(owners);
  return result;
}

}  // namespace

extern "C" int32_t pmap_set(int32_t program, int32_t version, int32_t, int32_t port, uint32_t access) {
  const HKEY root = pmap_registry_root(access);
  HKEY map = nullptr;
  if (pmap_open_volatile(root, PMAP_MAP_KEY, access, &map) != ERROR_SUCCESS) return 0;
  char rpc_name[64];
  char owner_name[32];
  snprintf(rpc_name, sizeof rpc_name, "rpc:%d:%d", program, version);
  snprintf(owner_name, sizeof owner_name, "%d", program);
  // Without the guard two processes could both see no registration and
  // both claim it: no guard, no registration.
  int32_t result = 0;
  HANDLE guard = btk_CreateMutex(nullptr, FALSE, PMAP_GUARD_MUTEX);
  if (guard != nullptr) {
    const DWORD waited = WaitForSingleObject(guard, INFINITE);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
      result = register_locked(root, map, program, owner_name, rpc_name, port, access);
      ReleaseMutex(guard);
    }
    CloseHandle(guard);
  }
  RegCloseKey(map);
  return result;
}

extern "C" int32_t pmap_set_full_access(int32_t program, int32_t version, int32_t protocol, int32_t port) {
  return pmap_set(program, version, protocol, port, PMAP_FULL_ACCESS);
}
