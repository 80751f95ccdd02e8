// The parts of the network check that its callers may replace or test on
// their own: the text tests on names and registry values, and the two probes
// of the machine it asks, which tests replace.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Bits 8 and 16 for a host name (already cut at its first '.') against the
// computer name, both compared lower-cased; each text is read up to its
// terminator or its size, whichever comes first.
uint32_t nt_netcheck_name_flags(const char* host, size_t host_size, const char* computer, size_t computer_size);
// The adapter name of a "Bind" value: what follows the backslash after the
// value's first character, up to the value's end. 1 with the name in out
// (cut to out_size - 1 and terminated), 0 when there is no such backslash.
// Nothing past value_size bytes or the value's terminator is read.
int32_t nt_netcheck_adapter_name(const char* value, size_t value_size, char* out, size_t out_size);

// The machine as the check sees it.
typedef struct nt_netcheck_probes {
  // 1 when the service of that name is running.
  int32_t (*service_is_running)(const char* name);
  // A value under HKEY_LOCAL_MACHINE: 1 with its leading size - 1 bytes and
  // a terminator in destination, 0 when it cannot be read.
  int32_t (*read_machine_value)(const char* key, const char* value, char* destination, int32_t size);
} nt_netcheck_probes;

// Replaces the probes (null: the default ones); gives the previous ones.
nt_netcheck_probes nt_netcheck_set_probes(const nt_netcheck_probes* probes);

#ifdef __cplusplus
}
#endif
