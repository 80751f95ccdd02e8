// The platform half of the base library: the environment and fields over
// btkString, the user and host names, and the DNS configuration from the
// registry. (The base half, baselib.h, sits below the text layer.)
#pragma once
#include <stdint.h>

#include "emu/win32/registry/registry.h"
#include "runtime/text/btk_string.h"

template <class T>
class btkClassXArray;

extern "C" {
// True when the variable is set, its value then copied into the string
// (otherwise the string is left as it was). For "PRO_MACHINE_TYPE" a set
// "ALT_PMT" is the value.
bool btkstr_getenv(const char* name, btkString* value);
// out := fields first to first + count - 1 of the source with the
// separators between them (count -1: to the last field); flags as
// btkString::GetFields. Returns out.
btkString* btk_string_fields(const btkString* source, btkString* out, int32_t first, int32_t count,
                             const char* separator, int32_t flags);
// out := field number field of the source (the shared empty string when
// there is none); flags as btkString::GetField. Returns out.
btkString* btk_string_field(const btkString* source, btkString* out, int32_t field, const char* separator,
                            int32_t flags);

// The user name of the process in buffer, cut to n - 1 bytes and
// terminated: 1; 0 when buffer is null, n is 0 or below, or the name
// cannot be read.
int32_t btk_get_user_name(char* buffer, int32_t n);
// The host's short name (the first dot-separated field of the official
// name of the local host): true; false when the local host name or its
// record cannot be had, name then unchanged.
bool btk_get_short_host_name(btkString* name);

// Reads the DNS values of one open registry key: "Domain" (else
// "DhcpDomain") into domain, without leading and trailing dots; the fields
// of "NameServer" (else "DhcpNameServer"), split at commas and blanks,
// appended to servers. A value that is missing, empty or unreadable is
// passed over, domain then left as it was. True when both a domain and at
// least one name server were found.
bool btk_read_dns_key(HKEY key, btkString* domain, btkClassXArray<btkString>* servers);
// The DNS domain and name servers from the TCP/IP keys under the local
// machine: the global parameters first, then each bound interface, a
// domain from one and name servers from another making up the answer.
// True when the answer was settled; otherwise false with whatever was
// found in the outputs.
bool btk_get_dns_config(btkString* domain, btkClassXArray<btkString>* servers);
// The DNS domain from the registry, else what follows the first dot of the
// local host name. True when the domain is not empty.
bool btk_get_dns_domain(btkString* domain);
// "short name.domain" in buffer, cut to n - 1 bytes and terminated: 1.
// 0 when buffer is null or n is below 2, or without a short name (buffer
// untouched) or a domain (buffer then holding the short name and the dot).
int32_t btk_get_full_host_name(char* buffer, int32_t n);
}
