// Whether a handle's file lies on this machine: by its host component,
// compared with this machine's name and, failing that, by the canonical
// names the Windows Sockets name service gives.
#include <stdio.h>
#include <strings.h>

#include "runtime/fileaccess/handle/pfa_host_name.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "emu/win32/net/host_name.h"

#define PFA_LOCAL_HOST_BYTES 64

namespace {

// This machine's name (up to 63 characters), read once.
const char* local_name() {
  static char name[PFA_LOCAL_HOST_BYTES] = {};
  static bool read = false;
  if (!read) {
    if (pfa_local_host_name(name, PFA_LOCAL_HOST_BYTES) == 0) name[0] = '\0';
    name[PFA_LOCAL_HOST_BYTES - 1] = '\0';
    read = true;
  }
  return name;
}

// This machine's canonical name, resolved once; empty when it does not
// resolve.
const char* local_canonical() {
  static char name[256] = {};
  static bool resolved = false;
  if (!resolved) {
    const HOSTENT* entry = emu_gethostbyname(local_name());
    if (entry != nullptr && entry->h_name != nullptr) snprintf(name, sizeof name, "%s", entry->h_name);
    resolved = true;
  }
  return name;
}

}  // namespace

extern "C" int32_t pfa_is_on_local_host(const pfa* h) {
  if (!pfa_is_valid(h)) return -1;
  if (h->loc_type != 0 && h->loc_type != PfaStdFilesystem) return 1;
  char host[32];
  if (pfa_get_host(h, host) != PFA_E_NO_ERROR || host[0] == '\0' || host[1] == '\0' ||
      strcasecmp(host, local_name()) == 0)
    return 1;
  const HOSTENT* entry = emu_gethostbyname(host);
  if (entry == nullptr || entry->h_name == nullptr) return 0;
  char canonical[256];
  snprintf(canonical, sizeof canonical, "%s", entry->h_name);
  // When this machine's own name does not resolve, no other host can be
  // shown to be this machine.
  const char* own = local_canonical();
  return own[0] != '\0' && strcasecmp(canonical, own) == 0 ? 1 : 0;
}
