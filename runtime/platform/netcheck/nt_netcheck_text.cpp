// The network check's tests on texts: the host name against the computer
// name, and the adapter name inside a "Bind" value. Both are bounded by the
// sizes given, since the texts come from the registry and the resolver.
#include <ctype.h>
#include <string.h>

#include "runtime/platform/netcheck/nt_netcheck.h"
#include "runtime/platform/netcheck/nt_netcheck_probes.h"

namespace {

size_t bounded_length(const char* text, size_t size) {
  const void* end = memchr(text, '\0', size);
  return end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text) : size;
}

char lower(char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); }

}  // namespace

extern "C" uint32_t nt_netcheck_name_flags(const char* host, size_t host_size, const char* computer,
                                           size_t computer_size) {
  size_t host_length = bounded_length(host, host_size);
  const void* dot = memchr(host, '.', host_length);
  if (dot != nullptr) host_length = static_cast<size_t>(static_cast<const char*>(dot) - host);
  const size_t computer_length = bounded_length(computer, computer_size);
  bool same = host_length == computer_length;
  for (size_t i = 0; same && i < host_length; i++) same = lower(host[i]) == lower(computer[i]);
  if (!same) return NT_NET_NAME_MISMATCH;
  for (size_t i = 0; i < host_length; i++) {
    const unsigned char c = static_cast<unsigned char>(host[i]);
    if (!isalnum(c) && c != '-' && c != '_') return NT_NET_BAD_CHARACTER;
  }
  return 0;
}

extern "C" int32_t nt_netcheck_adapter_name(const char* value, size_t value_size, char* out, size_t out_size) {
  if (out_size == 0) return 0;
  out[0] = '\0';
  const size_t length = bounded_length(value, value_size);
  if (length < 2) return 0;
  const void* slash = memchr(value + 1, '\\', length - 1);
  if (slash == nullptr) return 0;
  const char* name = static_cast<const char*>(slash) + 1;
  size_t n = static_cast<size_t>(value + length - name);
  if (n > out_size - 1) n = out_size - 1;
  memcpy(out, name, n);
  out[n] = '\0';
  return 1;
}
