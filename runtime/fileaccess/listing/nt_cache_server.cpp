// The clocks of the servers behind network drives: each server is asked
// its time once per process, through NETAPI32 and only when that library
// is already in the process, and the answer (or the failure) is kept.
#include <string.h>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/listing/nt_cache.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

constexpr int64_t kUnixEpoch = 116444736000000000;  // 1970-01-01 in FILETIME units
constexpr int64_t kTicksPerSecond = 10000000;

NetRemoteTOD_fn g_remote_tod = nullptr;
NetApiBufferFree_fn g_buffer_free = nullptr;
bool g_looked_up = false;

nt_cache_server* g_servers = nullptr;
int32_t g_server_count = 0;

int64_t now_ticks() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return static_cast<int64_t>((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

// The service is never loaded here: a process that has not loaded it does
// not ask servers over the network.
bool service_available() {
  if (!g_looked_up) {
    g_looked_up = true;
    HMODULE module = btk_GetModuleHandle("NETAPI32");
    if (module != nullptr) {
      g_remote_tod = reinterpret_cast<NetRemoteTOD_fn>(GetProcAddress(module, "NetRemoteTOD"));
      g_buffer_free = reinterpret_cast<NetApiBufferFree_fn>(GetProcAddress(module, "NetApiBufferFree"));
    }
    if (g_remote_tod == nullptr || g_buffer_free == nullptr) {
      g_remote_tod = nullptr;
      g_buffer_free = nullptr;
    }
  }
  return g_remote_tod != nullptr;
}

// The index of the server, or of its sorted place (*found false).
int32_t find_server(const char* name, bool* found) {
  int32_t low = 0, high = g_server_count;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    const int c = strcmp(g_servers[mid].name, name);
    if (c == 0) {
      *found = true;
      return mid;
    }
    if (c < 0)
      low = mid + 1;
    else
      high = mid;
  }
  *found = false;
  return low;
}

void ask_server(nt_cache_server* entry) {
  char unc[sizeof entry->name + 2] = "\\\\";
  memcpy(unc + 2, entry->name, strnlen(entry->name, sizeof entry->name - 1));
  char16_t wide[sizeof unc];
  BYTE* buffer = nullptr;
  entry->status = btk_str_to_wstr_sized(wide, static_cast<int32_t>(sizeof unc), unc) != nullptr
                      ? static_cast<int32_t>(g_remote_tod(wide, &buffer))
                      : static_cast<int32_t>(ERROR_INVALID_PARAMETER);
  entry->offset = 0;
  if (entry->status == 0 && buffer != nullptr) {
    int32_t seconds;
    memcpy(&seconds, buffer, sizeof seconds);  // the first field, seconds since 1970
    entry->offset = static_cast<int64_t>(seconds) * kTicksPerSecond + kUnixEpoch - now_ticks();
  }
  if (buffer != nullptr) g_buffer_free(buffer);
}

}  // namespace

extern "C" int32_t nt_cache_server_time(const char* server, int64_t* offset) {
  if (server == nullptr || !service_available()) return 0;
  bool found = false;
  const int32_t at = find_server(server, &found);
  if (!found) {
    nt_cache_server entry{};
    memcpy(entry.name, server, strnlen(server, sizeof entry.name - 1));
    ask_server(&entry);
    if (g_servers == nullptr)
      g_servers = static_cast<nt_cache_server*>(xar_alloc_global(0, sizeof(nt_cache_server), 1));
    if (xar_insert(&g_servers, at, 1, &entry) == nullptr) return 0;
    ++g_server_count;
  }
  if (offset != nullptr) *offset = g_servers[at].offset;
  return g_servers[at].status == 0 ? 1 : 0;
}

extern "C" int32_t nt_cache_server_offset(const char* path, int64_t* offset) {
  if (path == nullptr || path[0] == '\\') return 0;
  const nt_cache_drive* drive = nt_cache_get_drive(path[0]);
  return drive != nullptr ? nt_cache_server_time(drive->info.server, offset) : 0;
}
