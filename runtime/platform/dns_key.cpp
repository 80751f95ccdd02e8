// The DNS domain and name servers held by one TCP/IP registry key.
#include "basictk/baselib/inc/btkxarray.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/baselib_host.h"

namespace {

constexpr DWORD kValueBytes = 1024;

// A value read as text into buffer (kValueBytes + 1 bytes). The byte after
// what was read is always set to zero, so a value stored without its
// terminator still ends inside the buffer. True when the value could be
// read and is not empty.
bool read_text(HKEY key, const char* name, char* buffer) {
  DWORD size = kValueBytes;
  DWORD type = REG_NONE;
  if (btk_RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS)
    return false;
  buffer[size <= kValueBytes ? size : kValueBytes] = '\0';
  return buffer[0] != '\0';
}

// The static value when it is set, else the one the DHCP client wrote.
bool read_either(HKEY key, const char* name, const char* dhcp_name, char* buffer) {
  return read_text(key, name, buffer) || read_text(key, dhcp_name, buffer);
}

}  // namespace

extern "C" bool btk_read_dns_key(HKEY key, btkString* domain, btkClassXArray<btkString>* servers) {
  if (domain == nullptr || servers == nullptr) return false;
  char buffer[kValueBytes + 1];
  bool has_domain = false;
  if (read_either(key, "Domain", "DhcpDomain", buffer)) {
    btkString value;
    value.SetText(buffer);
    // A fully qualified form ("example.com.") loses its dots at the ends.
    btk_string_fields(&value, domain, 0, -1, ".", 0);
    has_domain = domain->Length() > 0;
  }
  bool has_servers = false;
  if (read_either(key, "NameServer", "DhcpNameServer", buffer)) {
    btkString value;
    value.SetText(buffer);
    // Addresses are written apart by blanks, by commas, or by both.
    const int32_t count = value.CountFields(", ", 0);
    for (int32_t i = 0; i < count; ++i) {
      btkString server;
      btk_string_field(&value, &server, i, ", ", 0);
      if (servers->Append(server)) has_servers = true;
    }
  }
  return has_domain && has_servers;
}
