// The short name of the local host: the first field of its official name.
#include "emu/win32/net/host_name.h"
#include "runtime/platform/baselib_host.h"

namespace {

constexpr int kHostNameBytes = 256;

}  // namespace

extern "C" bool btk_get_short_host_name(btkString* name) {
  if (name == nullptr) return false;
  char local[kHostNameBytes];
  if (emu_gethostname(local, kHostNameBytes) != 0) return false;
  // The official name may be longer (or other) than the one the host
  // gives itself.
  const HOSTENT* entry = emu_gethostbyname(local);
  if (entry == nullptr || entry->h_name == nullptr) return false;
  btkString official;
  official.SetText(entry->h_name);
  btk_string_field(&official, name, 0, ".", 0);
  return true;
}
