// gethostbyname of Windows Sockets over getaddrinfo: IPv4 addresses only,
// the answer in a record of the calling thread.
#include <arpa/inet.h>
#include <netdb.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "emu/win32/host_name_internal.h"
#include "emu/win32/winsock.h"

namespace {

// What a HOSTENT points into; the entry is rebuilt after every move.
struct HostRecord {
  std::string name;
  std::vector<in_addr> addresses;
  std::vector<char*> address_list;
  char* aliases[1] = {nullptr};
  HOSTENT entry{};

  HOSTENT* Publish() {
    address_list.clear();
    for (in_addr& a : addresses) address_list.push_back(reinterpret_cast<char*>(&a));
    address_list.push_back(nullptr);
    entry.h_name = &name[0];
    entry.h_aliases = aliases;
    entry.h_addrtype = AF_INET;
    entry.h_length = sizeof(in_addr);
    entry.h_addr_list = address_list.data();
    return &entry;
  }
};

thread_local HostRecord t_record;

// Builds a new record aside, so a failure leaves the thread's old one
// whole, and then takes its place.
HOSTENT* publish(HostRecord& fresh) {
  fresh.address_list.reserve(fresh.addresses.size() + 1);
  t_record.name.swap(fresh.name);
  t_record.addresses.swap(fresh.addresses);
  t_record.address_list.swap(fresh.address_list);
  return t_record.Publish();
}

// The local host's own name, answered without the resolver.
HOSTENT* loopback_record(const char* name) {
  HostRecord fresh;
  fresh.name = name;
  in_addr loopback;
  loopback.s_addr = htonl(INADDR_LOOPBACK);
  fresh.addresses.push_back(loopback);
  return publish(fresh);
}

// The resolver's answer: the canonical name (or the name asked) and each
// IPv4 address once, in the resolver's order.
HOSTENT* resolved_record(const addrinfo* found, const char* name) {
  HostRecord fresh;
  fresh.name = found->ai_canonname != nullptr ? found->ai_canonname : name;
  for (const addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
    if (ai->ai_family != AF_INET || ai->ai_addr == nullptr) continue;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr;
    bool seen = false;
    for (const in_addr& a : fresh.addresses) seen = seen || a.s_addr == address.s_addr;
    if (!seen) fresh.addresses.push_back(address);
  }
  if (fresh.addresses.empty()) return nullptr;
  return publish(fresh);
}

int socket_error_of(int rc) {
  switch (rc) {
    case EAI_NONAME:
      return WSAHOST_NOT_FOUND;
    case EAI_AGAIN:
      return WSATRY_AGAIN;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
      return WSANO_DATA;
    case EAI_MEMORY:
      return static_cast<int>(ERROR_NOT_ENOUGH_MEMORY);
    default:
      return WSANO_RECOVERY;
  }
}

struct AddrInfoFree {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

}  // namespace

extern "C" HOSTENT* emu_gethostbyname(const char* name) {
  char local[EMU_HOST_NAME_MAX + 1];
  BOOL from_fixture = FALSE;
  const bool have_local = emu_local_host_name(local, &from_fixture) != FALSE;
  if (name == nullptr || name[0] == '\0') {
    if (!have_local) {
      WSASetLastError(WSANO_RECOVERY);
      return nullptr;
    }
    name = local;
  }
  const bool is_local = have_local && strcasecmp(name, local) == 0;
  try {
    if (is_local && from_fixture) return loopback_record(name);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;  // one answer per address, not one per socket type
    hints.ai_flags = AI_CANONNAME;
    addrinfo* raw = nullptr;
    const int rc = getaddrinfo(name, nullptr, &hints, &raw);
    std::unique_ptr<addrinfo, AddrInfoFree> found(raw);
    if (rc == 0) {
      if (HOSTENT* entry = resolved_record(found.get(), name)) return entry;
      if (is_local) return loopback_record(name);
      WSASetLastError(WSANO_DATA);
      return nullptr;
    }
    if (is_local && rc != EAI_MEMORY) return loopback_record(name);
    WSASetLastError(socket_error_of(rc));
  } catch (const std::bad_alloc&) {
    WSASetLastError(static_cast<int>(ERROR_NOT_ENOUGH_MEMORY));
  }
  return nullptr;
}
