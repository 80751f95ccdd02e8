// The DNS domain and name servers of the machine, from the TCP/IP keys of
// the registry: the global parameters first, then the interfaces the
// protocol is bound to, in binding order.
#include "basictk/baselib/inc/btkxarray.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/baselib_host.h"

namespace {

typedef btkClassXArray<btkString> ServerList;

const char kParameters[] = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";
const char kLinkage[] = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Linkage";
const char kInterfaces[] = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\";
constexpr DWORD kBindBytes = 1024;

void append_all(const ServerList& from, ServerList* to) {
  for (uint32_t i = 0; i < from.Count(); ++i) to->Append(from[i]);
}

// Opens the key at path under the local machine for reading.
bool open_key(const char* path, HKEY* key) {
  return btk_RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, key) == ERROR_SUCCESS;
}

// Reads the DNS values of an open key and closes it: true when it held
// both a domain and name servers.
bool read_and_close(HKEY key, btkString* domain, ServerList* servers) {
  const bool complete = btk_read_dns_key(key, domain, servers);
  RegCloseKey(key);
  return complete;
}

// The "Bind" list of the linkage key into buffer (kBindBytes + 1 bytes):
// the count of bytes to walk, a zero after the last one read, so that a
// last string stored without its terminator still ends. 0 when the list
// cannot be read.
int32_t read_bind(char* buffer) {
  HKEY key = nullptr;
  if (!open_key(kLinkage, &key)) return 0;
  DWORD size = kBindBytes;
  DWORD type = REG_NONE;
  const LONG status = btk_RegQueryValueEx(key, "Bind", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return 0;
  if (size > kBindBytes) size = kBindBytes;
  buffer[size] = '\0';
  return static_cast<int32_t>(size) + 1;
}

// The interface of a binding: the last backslash-separated field of a
// device name ("\Device\{id}" gives "{id}"). False for an entry without
// one.
bool interface_of(const char* binding, btkString* name) {
  btkString entry;
  entry.SetText(binding);
  const int32_t fields = entry.CountFields("\\", 0);
  if (fields <= 0) return false;
  btk_string_field(&entry, name, fields - 1, "\\", 0);
  return true;
}

// Reads one interface's key. True when it settles the answer: it holds
// both parts, or it holds one part and the global parameters the other.
bool settled_by_interface(const btkString& interface, const btkString& saved_domain, const ServerList& saved_servers,
                          btkString* domain, ServerList* servers) {
  btkString path;
  path.SetText(kInterfaces);
  path.Append(interface);
  HKEY key = nullptr;
  // A missing interface key leaves what the last one gave.
  if (!open_key(path.Text(), &key)) return false;
  domain->SetText("");
  servers->Clear();
  if (read_and_close(key, domain, servers)) return true;
  if (domain->Length() > 0 && servers->Count() == 0 && saved_servers.Count() > 0) {
    append_all(saved_servers, servers);
    return true;
  }
  if (servers->Count() > 0 && domain->Length() == 0 && saved_domain.Length() > 0) {
    domain->Assign(saved_domain);
    return true;
  }
  return false;
}

}  // namespace

extern "C" bool btk_get_dns_config(btkString* domain, ServerList* servers) {
  if (domain == nullptr || servers == nullptr) return false;
  domain->SetText("");
  servers->Clear();
  HKEY key = nullptr;
  if (open_key(kParameters, &key) && read_and_close(key, domain, servers)) return true;

  // What the global parameters gave may complete what an interface gives.
  btkString saved_domain;
  saved_domain.SetText("");
  ServerList saved_servers;
  if (domain->Length() > 0) saved_domain.Assign(*domain);
  append_all(*servers, &saved_servers);

  char bind[kBindBytes + 1];
  const char* cursor = bind;
  int32_t remaining = read_bind(bind);
  const char* binding = nullptr;
  // The list ends at its first empty string.
  while (btk_next_packed_string(&cursor, &remaining, &binding) != 0 && binding[0] != '\0') {
    btkString interface;
    if (!interface_of(binding, &interface)) continue;
    if (settled_by_interface(interface, saved_domain, saved_servers, domain, servers)) return true;
  }

  if (domain->Length() == 0 && saved_domain.Length() > 0) domain->Assign(saved_domain);
  if (servers->Count() == 0) append_all(saved_servers, servers);
  return false;
}
