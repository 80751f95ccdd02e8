// The network check's default probes of the machine: a registry value's
// leading bytes, and whether a service is there to run.
#include <string.h>

#include "runtime/platform/netcheck/nt_netcheck_internal.h"
#include "runtime/platform/registry/nt_registry.h"

namespace {

// The check needs only a value's leading part: read it as the registry
// texts are read and keep what fits the caller's buffer.
int32_t read_machine_value(const char* key, const char* value, char* destination, int32_t size) {
  if (size <= 0) return 0;
  destination[0] = '\0';
  char whole[NT_REG_TEXT_SIZE];
  whole[0] = '\0';
  if (nt_reg_get_string(HKEY_LOCAL_MACHINE, key, value, whole) != 1) return 0;
  const size_t length = strlen(whole);
  const size_t keep = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
  memcpy(destination, whole, keep);
  destination[keep] = '\0';
  return 1;
}

const nt_netcheck_probes kDefault = {nt_service_is_running, read_machine_value};

}  // namespace

nt_netcheck_probes g_netcheck_probes = kDefault;

extern "C" nt_netcheck_probes nt_netcheck_set_probes(const nt_netcheck_probes* probes) {
  nt_netcheck_probes previous = g_netcheck_probes;
  g_netcheck_probes = probes != nullptr ? *probes : kDefault;
  return previous;
}
