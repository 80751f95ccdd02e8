// The local host's name, narrow and wide, and its first network address.
#include <string.h>

#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/handle/pfa_host_name.h"
#include "runtime/platform/hostinfo/pro_host_info.h"

namespace {

constexpr int32_t kHostNameSize = 64;

HOSTENT g_local_host;
char16_t g_host_name_w[kHostNameSize];

}  // namespace

extern "C" char* pro_local_host_address(void) {
  memset(&g_local_host, 0, sizeof g_local_host);
  // One byte more than the size passed on, and zeroed, so the name starts out as an empty text.
  char name[kHostNameSize + 1] = "";
  pfa_local_host_name(name, kHostNameSize);
  const HOSTENT* entry = pro_gethostbyname(name);
  if (entry == nullptr) return nullptr;
  // Copies the structure only: the address list still belongs to the record that pro_gethostbyname
  // returned, so the caller must not free the result.
  g_local_host = *entry;
  return g_local_host.h_addr_list != nullptr ? g_local_host.h_addr_list[0] : nullptr;
}

extern "C" int32_t pro_get_host_name_w(char16_t* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = u'\0';
  char name[kHostNameSize + 1] = "";
  const int32_t found = pfa_local_host_name(name, kHostNameSize);
  if (found == 0 || btk_str_to_wstr_sized(buffer, size, name) == nullptr) buffer[0] = u'\0';
  return found;
}

extern "C" const char16_t* pro_host_name_w(void) {
  // An empty first unit means no name is held yet, so a failed attempt is repeated at the next
  // call, while a name once found is kept.
  if (g_host_name_w[0] == u'\0') pro_get_host_name_w(g_host_name_w, kHostNameSize);
  return g_host_name_w;
}
