// The network check's default probes of the machine: a registry value's
// leading bytes, and whether a service is there to run.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/registry.h"
#include "emu/win32/service.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/netcheck/nt_netcheck_internal.h"

namespace {

int32_t read_machine_value(const char* key, const char* value, char* destination, int32_t size) {
  if (size <= 0) return 0;
  destination[0] = '\0';
  HKEY opened = nullptr;
  if (btk_RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return 0;
  // The check needs only the value's leading part, but the registry gives a
  // value whole or not at all: read it whole and keep what fits.
  DWORD length = 0;
  int32_t read = 0;
  if (btk_RegQueryValueEx(opened, value, nullptr, nullptr, nullptr, &length) == ERROR_SUCCESS) {
    BYTE* whole = static_cast<BYTE*>(malloc(length + 1));
    if (whole != nullptr && btk_RegQueryValueEx(opened, value, nullptr, nullptr, whole, &length) == ERROR_SUCCESS) {
      const size_t keep = length < static_cast<DWORD>(size - 1) ? length : static_cast<size_t>(size - 1);
      memcpy(destination, whole, keep);
      destination[keep] = '\0';
      read = 1;
    }
    free(whole);
  }
  RegCloseKey(opened);
  return read;
}

// The service manager here cannot tell a service's state: a service that
// exists counts as running.
int32_t service_is_running(const char* name) {
  SC_HANDLE manager = btk_OpenSCManager(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (manager == nullptr) return 0;
  SC_HANDLE service = btk_OpenService(manager, name, SERVICE_START);
  if (service != nullptr) CloseServiceHandle(service);
  CloseServiceHandle(manager);
  return service != nullptr ? 1 : 0;
}

const nt_netcheck_probes kDefault = {service_is_running, read_machine_value};

}  // namespace

nt_netcheck_probes g_netcheck_probes = kDefault;

extern "C" nt_netcheck_probes nt_netcheck_set_probes(const nt_netcheck_probes* probes) {
  nt_netcheck_probes previous = g_netcheck_probes;
  g_netcheck_probes = probes != nullptr ? *probes : kDefault;
  return previous;
}
