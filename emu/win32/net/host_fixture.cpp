// The fixture's table of hosts that emu_gethostbyname answers before the
// resolver: tests give a host aliases and several addresses, which the
// machine's resolver cannot be made to do. Closed, the table answers alone.
#include <arpa/inet.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>

#include <atomic>
#include <type_traits>

#include "emu/win32/net/local_host.h"

namespace {

constexpr int kHosts = EMU_HOST_FIXTURE_HOSTS;
constexpr int kList = EMU_HOST_FIXTURE_LIST;
constexpr size_t kText = EMU_HOST_NAME_MAX + 1;

struct FixtureHost {
  char name[kText];  // empty: a free slot
  char aliases[kList][kText];
  int alias_count;
  in_addr addresses[kList];
  int address_count;
};

// A record as emu_gethostbyname hands it out, pointing into itself. Fixed
// arrays, so that the thread_local needs no destructor.
struct FixtureRecord {
  FixtureHost host;
  char* alias_list[kList + 1];
  char* address_list[kList + 1];
  HOSTENT entry;
};
static_assert(std::is_trivially_destructible_v<FixtureRecord>);

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
// kHosts slots, allocated by the first host added and given back when the
// table is cleared: a module that never uses the fixture carries no table.
FixtureHost* g_hosts = nullptr;
thread_local FixtureRecord t_record;
std::atomic<bool> g_closed{false};

// Counts a null-terminated list; -1 when it is longer than kList or holds a
// text longer than a host name.
int list_length(const char* const* list) {
  int n = 0;
  for (; list != nullptr && list[n] != nullptr; ++n)
    if (n == kList || strlen(list[n]) >= kText) return -1;
  return n;
}

bool names_host(const FixtureHost& h, const char* name) {
  if (h.name[0] == '\0') return false;
  if (strcasecmp(h.name, name) == 0) return true;
  for (int i = 0; i < h.alias_count; ++i)
    if (strcasecmp(h.aliases[i], name) == 0) return true;
  return false;
}

}  // namespace

extern "C" DWORD emu_add_host(const char* name, const char* const* aliases, const char* const* addresses) {
  if (name == nullptr || name[0] == '\0' || strlen(name) >= kText) return ERROR_INVALID_PARAMETER;
  const int alias_count = list_length(aliases);
  const int address_count = list_length(addresses);
  if (alias_count < 0 || address_count <= 0) return ERROR_INVALID_PARAMETER;
  FixtureHost fresh{};
  strcpy(fresh.name, name);
  for (int i = 0; i < alias_count; ++i) strcpy(fresh.aliases[i], aliases[i]);
  fresh.alias_count = alias_count;
  for (int i = 0; i < address_count; ++i)
    if (inet_pton(AF_INET, addresses[i], &fresh.addresses[i]) != 1) return ERROR_INVALID_PARAMETER;
  fresh.address_count = address_count;
  pthread_mutex_lock(&g_lock);
  if (g_hosts == nullptr) g_hosts = static_cast<FixtureHost*>(calloc(kHosts, sizeof(FixtureHost)));
  FixtureHost* slot = nullptr;
  for (int i = 0; g_hosts != nullptr && i < kHosts; ++i)
    if (g_hosts[i].name[0] != '\0' && strcasecmp(g_hosts[i].name, name) == 0) slot = &g_hosts[i];
  for (int i = 0; g_hosts != nullptr && slot == nullptr && i < kHosts; ++i)
    if (g_hosts[i].name[0] == '\0') slot = &g_hosts[i];
  if (slot != nullptr) *slot = fresh;
  pthread_mutex_unlock(&g_lock);
  return slot != nullptr ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

extern "C" void emu_clear_hosts(void) {
  pthread_mutex_lock(&g_lock);
  free(g_hosts);
  g_hosts = nullptr;
  pthread_mutex_unlock(&g_lock);
}

extern "C" void emu_set_hosts_closed(BOOL closed) { g_closed.store(closed != FALSE); }

extern "C" BOOL emu_hosts_closed(void) { return g_closed.load() ? TRUE : FALSE; }

extern "C" HOSTENT* emu_host_fixture_find(const char* name) {
  FixtureRecord& r = t_record;
  bool found = false;
  pthread_mutex_lock(&g_lock);
  for (int i = 0; g_hosts != nullptr && i < kHosts; ++i) {
    if (!names_host(g_hosts[i], name)) continue;
    r.host = g_hosts[i];  // the name asked may point into the old record: copy last
    found = true;
    break;
  }
  pthread_mutex_unlock(&g_lock);
  if (!found) return nullptr;
  for (int i = 0; i < r.host.alias_count; ++i) r.alias_list[i] = r.host.aliases[i];
  r.alias_list[r.host.alias_count] = nullptr;
  for (int i = 0; i < r.host.address_count; ++i) r.address_list[i] = reinterpret_cast<char*>(&r.host.addresses[i]);
  r.address_list[r.host.address_count] = nullptr;
  r.entry.h_name = r.host.name;
  r.entry.h_aliases = r.alias_list;
  r.entry.h_addrtype = AF_INET;
  r.entry.h_length = sizeof(in_addr);
  r.entry.h_addr_list = r.address_list;
  return &r.entry;
}
