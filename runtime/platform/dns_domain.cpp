// The DNS domain of the machine: the registry's, else the part of the
// local host name after its first dot.
#include <string.h>

#include "basictk/baselib/inc/btkxarray.h"
#include "emu/win32/net/host_name.h"
#include "runtime/platform/baselib_host.h"

namespace {

constexpr int kHostNameBytes = 256;

}  // namespace

extern "C" bool btk_get_dns_domain(btkString* domain) {
  if (domain == nullptr) return false;
  btkClassXArray<btkString> servers;
  btk_get_dns_config(domain, &servers);
  if (domain->Length() > 0) return true;
  char local[kHostNameBytes];
  if (emu_gethostname(local, kHostNameBytes) != 0 || strchr(local, '.') == nullptr) return false;
  btkString host;
  host.SetText(local);
  btk_string_fields(&host, domain, 1, -1, ".", 0);
  return domain->Length() > 0;
}
