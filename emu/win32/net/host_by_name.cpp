// gethostbyname of Windows Sockets over getaddrinfo: IPv4 addresses only,
// the answer in a record of the calling thread.
#include <arpa/inet.h>
#include <netdb.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>

#include <memory>
#include <type_traits>

#include "emu/win32/net/local_host.h"
#include "emu/win32/net/winsock.h"

namespace {

// What a HOSTENT points into, in fixed arrays: a thread_local with a
// destructor would, on glibc, keep a dlopen'ed module that links this
// library mapped after dlclose until the calling thread ends.
struct HostRecord {
  static constexpr int kMaxAddresses = 35;  // later addresses are dropped
  char name[NI_MAXHOST];
  in_addr addresses[kMaxAddresses];
  int count;
  char* address_list[kMaxAddresses + 1];
  char* aliases[1];
  HOSTENT entry;
};

static_assert(std::is_trivially_destructible_v<HostRecord>);

thread_local HostRecord t_record;

// Copies a finished record into the thread's (the name asked may point into
// the old one) and points its entry into it.
HOSTENT* publish(const HostRecord& fresh) {
  HostRecord& r = t_record;
  memcpy(r.name, fresh.name, sizeof r.name);
  memcpy(r.addresses, fresh.addresses, sizeof r.addresses);
  r.count = fresh.count;
  for (int i = 0; i < r.count; ++i) r.address_list[i] = reinterpret_cast<char*>(&r.addresses[i]);
  r.address_list[r.count] = nullptr;
  r.aliases[0] = nullptr;
  r.entry.h_name = r.name;
  r.entry.h_aliases = r.aliases;
  r.entry.h_addrtype = AF_INET;
  r.entry.h_length = sizeof(in_addr);
  r.entry.h_addr_list = r.address_list;
  return &r.entry;
}

// Copies name into the record; false when it does not fit.
bool set_name(HostRecord* r, const char* name) {
  const size_t length = strlen(name);
  if (length >= sizeof r->name) return false;
  memcpy(r->name, name, length + 1);
  return true;
}

// The local host's own name, answered without the resolver.
HOSTENT* loopback_record(const char* name) {
  HostRecord fresh{};
  if (!set_name(&fresh, name)) return nullptr;  // never: local names are short
  fresh.addresses[0].s_addr = htonl(INADDR_LOOPBACK);
  fresh.count = 1;
  return publish(fresh);
}

// The resolver's answer: the canonical name (or the name asked) and each
// IPv4 address once, in the resolver's order. Null when it has no IPv4
// address or a name too long for the record.
HOSTENT* resolved_record(const addrinfo* found, const char* name) {
  HostRecord fresh{};
  if (!set_name(&fresh, found->ai_canonname != nullptr ? found->ai_canonname : name)) return nullptr;
  for (const addrinfo* ai = found; ai != nullptr && fresh.count < HostRecord::kMaxAddresses; ai = ai->ai_next) {
    if (ai->ai_family != AF_INET || ai->ai_addr == nullptr) continue;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr;
    bool seen = false;
    for (int i = 0; i < fresh.count; ++i) seen = seen || fresh.addresses[i].s_addr == address.s_addr;
    if (!seen) fresh.addresses[fresh.count++] = address;
  }
  if (fresh.count == 0) return nullptr;
  return publish(fresh);
}

int socket_error_of(int rc) {
  switch (rc) {
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return WSANO_DATA;
    case EAI_MEMORY: return static_cast<int>(ERROR_NOT_ENOUGH_MEMORY);
    default: return WSANO_RECOVERY;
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
  if (HOSTENT* entry = emu_host_fixture_find(name)) return entry;
  if (emu_hosts_closed()) {
    WSASetLastError(WSAHOST_NOT_FOUND);
    return nullptr;
  }
  const bool is_local = have_local && strcasecmp(name, local) == 0;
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
  return nullptr;
}
