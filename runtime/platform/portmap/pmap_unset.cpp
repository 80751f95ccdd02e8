// Dropping a registration and its owner entry.
#include <stdio.h>

#include "emu/win32/files/fileio.h"
#include "emu/win32/core/handle.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/portmap/pmap_internal.h"
#include "runtime/platform/portmap/ziv_portmap.h"

// Undoes what pmap_set recorded, in two layers. The owner step deletes the registry entry named by
// the program number, opens and closes the mutex of the same name, and has pmap_drop_liveness give
// up the handle kept since registration. pmap_unset runs that step first and then removes the rpc
// value of one version.
extern "C" int32_t pmap_unset_owner(int32_t program, int32_t, uint32_t access) {
  const HKEY root = pmap_registry_root(access);
  HKEY owners = nullptr;
  const LONG status = btk_RegOpenKeyEx(root, PMAP_OWNER_KEY, 0, access, &owners);
  if (status != ERROR_SUCCESS) return static_cast<int32_t>(status);
  char owner_name[32];
  snprintf(owner_name, sizeof owner_name, "%d", program);
  btk_RegDeleteValue(owners, owner_name);
  RegCloseKey(owners);
  HANDLE alive = btk_OpenMutex(0, FALSE, owner_name);
  int32_t result = 0;
  if (alive != nullptr) {
    ReleaseMutex(alive);
    result = CloseHandle(alive);
  }
  // This process no longer speaks for the program.
  pmap_drop_liveness(program);
  return result;
}

extern "C" int32_t pmap_unset_owner_full_access(int32_t program, int32_t version) {
  return pmap_unset_owner(program, version, PMAP_FULL_ACCESS);
}

extern "C" int32_t pmap_unset(int32_t program, int32_t version, uint32_t access) {
  // The result is ignored, so the rpc value is still tried when no owner list exists. Without an
  // owner entry owner_gone in pmap_set.cpp answers false, so a leftover rpc value would keep
  // pmap_set from writing that version again.
  pmap_unset_owner_full_access(program, version);
  HKEY map = nullptr;
  if (pmap_open_volatile(pmap_registry_root(access), PMAP_MAP_KEY, access, &map) != ERROR_SUCCESS) return 0;
  char rpc_name[64];
  snprintf(rpc_name, sizeof rpc_name, "rpc:%d:%d", program, version);
  const int32_t result = btk_RegDeleteValue(map, rpc_name) == ERROR_SUCCESS ? 1 : 0;
  RegCloseKey(map);
  return result;
}

extern "C" int32_t pmap_unset_full_access(int32_t program, int32_t version) {
  return pmap_unset(program, version, PMAP_FULL_ACCESS);
}
