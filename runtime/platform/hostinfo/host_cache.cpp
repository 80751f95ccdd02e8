// The process's cache of host lookups: 30 rows, each a deep copy of a
// Windows Sockets host record under the name that was asked, evicted by
// least recent use.
#include <stdio.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/clock/tk_time.h"
#include "binding/startup/report/tk_runmode.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/hostinfo/pro_host_info.h"
#include "runtime/platform/nt_exit.h"
#include "emu/win32/net/winsock.h"

namespace {

constexpr int32_t kRows = 30;
constexpr size_t kNameSize = 64;
constexpr int32_t kTraceMode = 3985241;

struct CacheRow {
  HOSTENT* record;
  char name[kNameSize];
  int32_t alias_count;  // slots in use, the terminating null included
  int32_t alias_capacity;
  int32_t address_count;
  int32_t address_capacity;
  int64_t last_use;
};

CacheRow g_rows[kRows];
int32_t g_row_count = 0;
char g_last_name[kNameSize];
int32_t g_last_row = -1;
int32_t g_sockets_started = 0;
int32_t g_short_names = 0;

bool tracing() { return get_run_mode() == kTraceMode; }

void trace(const char* text) {
  if (tracing()) nt_printf("%s", text);
}

// Windows Sockets 1.1, started once; a failure ends the process unless the
// installed exit function returns, and is never retried.
void start_sockets() {
  if (g_sockets_started) return;
  g_sockets_started = 1;
  WSADATA data;
  const int error = WSAStartup(MAKEWORD(1, 1), &data);
  if (error == 0) return;
  nt_fprintf(stderr, "Failed to startup socket communications\n");
  nt_fprintf(stderr, "WSA ERROR = %d\n", error);
  ziv_exit(1);
}

// The row's name up to its first '.', into out (kNameSize bytes).
void short_part(const char* row_name, char* out) {
  size_t n = strcspn(row_name, ".");
  memcpy(out, row_name, n);
  out[n] = '\0';
}

bool row_matches(const CacheRow& row, const char* name) {
  if (strcmp(name, row.name) == 0) return true;
  if (g_short_names) {
    char part[kNameSize];
    short_part(row.name, part);
    if (btk_stricmp(name, row.name) == 0 || btk_stricmp(name, part) == 0) return true;
  }
  const HOSTENT* r = row.record;
  if (r->h_name != nullptr && strcmp(name, r->h_name) == 0) return true;
  for (char** alias = r->h_aliases; alias != nullptr && *alias != nullptr; ++alias)
    if (strcmp(name, *alias) == 0) return true;
  return false;
}

int32_t find_row(const char* name) {
  for (int32_t i = 0; i < g_row_count; ++i)
    if (row_matches(g_rows[i], name)) return i;
  return -1;
}

// The row with the smallest last use, the lowest on a tie.
int32_t oldest_row() {
  int32_t oldest = 0;
  for (int32_t i = 1; i < kRows; ++i)
    if (g_rows[i].last_use < g_rows[oldest].last_use) oldest = i;
  return oldest;
}

char* copy_bytes(const void* bytes, size_t n) {
  char* copy = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(n)));
  if (copy != nullptr) memcpy(copy, bytes, n);
  return copy;
}

int32_t list_slots(char** list) {
  int32_t n = 0;
  while (list != nullptr && list[n] != nullptr) ++n;
  return n + 1;
}

// Frees every block a list points to, up to its terminating null.
void free_items(char** list) {
  for (int32_t i = 0; list != nullptr && list[i] != nullptr; ++i) memmgr_freemem(list[i]);
}

// Copies n - 1 items of source into target (its terminating null set):
// texts, or blocks of `size` bytes. False when memory ran out (what was
// copied is freed again).
bool copy_items(char** target, char** source, int32_t n, bool texts, size_t size) {
  for (int32_t i = 0; i + 1 < n; ++i) {
    target[i] = copy_bytes(source[i], texts ? strlen(source[i]) + 1 : size);
    if (target[i] == nullptr) {
      target[i] = nullptr;
      free_items(target);
      return false;
    }
  }
  target[n - 1] = nullptr;
  return true;
}

char** new_array(int32_t slots) {
  return static_cast<char**>(memmgr_getmem(static_cast<uint32_t>(sizeof(char*) * static_cast<size_t>(slots))));
}

// Stores a deep copy of found in a row and gives the row, or -1 when memory
// ran out.
int32_t store(const HOSTENT* found) {
  const int32_t alias_slots = list_slots(found->h_aliases);
  const int32_t address_slots = list_slots(found->h_addr_list);
  const bool fresh = g_row_count < kRows;
  const int32_t row_index = fresh ? g_row_count : oldest_row();
  CacheRow& row = g_rows[row_index];
  if (fresh) {
    row = CacheRow{};
    row.record = static_cast<HOSTENT*>(memmgr_getmem(sizeof(HOSTENT)));
    if (row.record == nullptr) return -1;
    memset(row.record, 0, sizeof(HOSTENT));
  }
  // Every new text and block first, in new arrays where the old are too
  // small, so that running out of memory leaves the row as it was.
  const char* name = found->h_name != nullptr ? found->h_name : "";
  char* official = copy_bytes(name, strlen(name) + 1);
  char** aliases = alias_slots > row.alias_capacity ? new_array(alias_slots) : nullptr;
  char** addresses = address_slots > row.address_capacity ? new_array(address_slots) : nullptr;
  bool ok = official != nullptr && (alias_slots <= row.alias_capacity || aliases != nullptr) &&
            (address_slots <= row.address_capacity || addresses != nullptr);
  // The copies go into scratch arrays so that the row's old items can be
  // freed after all new ones exist.
  char** alias_copy = ok ? new_array(alias_slots) : nullptr;
  char** address_copy = ok ? new_array(address_slots) : nullptr;
  ok = ok && alias_copy != nullptr && address_copy != nullptr;
  bool aliases_copied = ok && copy_items(alias_copy, found->h_aliases, alias_slots, true, 0);
  bool addresses_copied = aliases_copied && copy_items(address_copy, found->h_addr_list, address_slots, false,
                                                       static_cast<size_t>(found->h_length > 0 ? found->h_length : 0));
  if (!addresses_copied) {
    if (aliases_copied) free_items(alias_copy);
    memmgr_freemem(alias_copy);
    memmgr_freemem(address_copy);
    memmgr_freemem(aliases);
    memmgr_freemem(addresses);
    memmgr_freemem(official);
    if (fresh) {
      memmgr_freemem(row.record);
      row.record = nullptr;
    }
    return -1;
  }
  // Evicting: the old official name, every alias text and every address
  // block go; the arrays stay where they are big enough.
  HOSTENT* r = row.record;
  memmgr_freemem(r->h_name);
  if (row.alias_count > 0) free_items(r->h_aliases);
  if (row.address_count > 0) free_items(r->h_addr_list);
  if (aliases != nullptr) {
    if (row.alias_capacity > 0) memmgr_freemem(r->h_aliases);
    r->h_aliases = aliases;
    row.alias_capacity = alias_slots;
  }
  if (addresses != nullptr) {
    if (row.address_capacity > 0) memmgr_freemem(r->h_addr_list);
    r->h_addr_list = addresses;
    row.address_capacity = address_slots;
  }
  memcpy(r->h_aliases, alias_copy, sizeof(char*) * static_cast<size_t>(alias_slots));
  memcpy(r->h_addr_list, address_copy, sizeof(char*) * static_cast<size_t>(address_slots));
  memmgr_freemem(alias_copy);
  memmgr_freemem(address_copy);
  r->h_name = official;
  r->h_addrtype = found->h_addrtype;
  r->h_length = found->h_length;
  row.alias_count = found->h_aliases != nullptr ? alias_slots : 0;
  row.address_count = address_slots;
  row.last_use = tk_time64();
  if (fresh) ++g_row_count;
  return row_index;
}

}  // namespace

extern "C" void hostcache_enable_short_names(void) { g_short_names = 1; }

extern "C" HOSTENT* pro_gethostbyname(const char* name) {
  if (name == nullptr) name = "";
  if (tracing()) nt_printf("pro_gethostbyname( %s ): ", name);
  // A name that does not fit the 64-byte fields is never kept or compared
  // cut: it is looked up (and hits by official name or alias) every time.
  const bool fits = strlen(name) < kNameSize;
  if (fits && g_last_row >= 0 && strcmp(name, g_last_name) == 0) {
    trace("cache HIT (matched last)\n");
    g_rows[g_last_row].last_use = tk_time64();
    return g_rows[g_last_row].record;
  }
  HOSTENT* result = nullptr;
  int32_t row = find_row(name);
  if (row >= 0) {
    g_rows[row].last_use = tk_time64();
    trace("cache HIT\n");
    result = g_rows[row].record;
  } else {
    start_sockets();
    result = emu_gethostbyname(name);
    trace("cache MISS\n");
    if (result == nullptr) return nullptr;
    if (fits) row = store(result);
    if (row >= 0) strcpy(g_rows[row].name, name);
  }
  if (fits && row >= 0) {
    strcpy(g_last_name, name);
    g_last_row = row;
  }
  return result;
}
