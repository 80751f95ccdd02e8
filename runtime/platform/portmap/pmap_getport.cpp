// Looking up a registered port.
#include <stdio.h>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/portmap/pmap_internal.h"
#include "runtime/platform/portmap/ziv_portmap.h"

// Looks up the port stored for a program and version under the map key, with 0 as the answer for a
// missing entry and for a failure alike. The protocol plays no part. Because pmap_open_volatile
// creates what it cannot find, a lookup may make the map key.
extern "C" int32_t pmap_getport(int32_t program, int32_t version, int32_t, uint32_t access) {
  HKEY map = nullptr;
  if (pmap_open_volatile(pmap_registry_root(access), PMAP_MAP_KEY, access, &map) != ERROR_SUCCESS) return 0;
  char rpc_name[64];
  snprintf(rpc_name, sizeof rpc_name, "rpc:%d:%d", program, version);
  DWORD port = 0;
  DWORD size = sizeof port;
  DWORD type = 0;
  const LONG status = btk_RegQueryValueEx(map, rpc_name, nullptr, &type, reinterpret_cast<BYTE*>(&port), &size);
  RegCloseKey(map);
  return status == ERROR_SUCCESS && size == sizeof port ? static_cast<int32_t>(port) : 0;
}

extern "C" int32_t pmap_getport_full_access(int32_t program, int32_t version, int32_t protocol) {
  return pmap_getport(program, version, protocol, PMAP_FULL_ACCESS);
}
