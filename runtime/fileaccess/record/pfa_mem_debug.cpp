// The live-handle table: every allocation and release of a handle, kept to
// find double allocations, double releases and handles never released. It
// is off (the entry counter -1) unless switched on, and then costs nothing.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/console/nt_printf.h"

namespace {

// Tracks handles by address in a growable array searched from the front. A row stays after its
// handle is released, so a reused address finds its old row and a second release can be reported
// with the name saved at the first. Switching empties the table, and entry_count doubles as the
// off mark at -1.
struct live_entry {
  const pfa* address;
  char* name_at_free;  // the name text when the handle was last freed
  int32_t live;
};

constexpr int32_t kGrowth = 32;
constexpr const char* kName = "pfa_mem_debug";

live_entry* table = nullptr;
int32_t entry_count = -1;
int32_t live_count = 0;

// Fits an address to the %x of the messages: 0x7FF612345678 is shown as 12345678.
uint32_t low32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

char* copy_text(const char* text) {
  // Stops at 259 bytes, so the scan stays inside the name array even without a terminator.
  size_t n = strnlen(text, PFA_NAME_SIZE - 1);
  auto* copy = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(n + 1)));
  if (copy != nullptr) {
    memcpy(copy, text, n);
    copy[n] = '\0';
  }
  return copy;
}

void list_table(int32_t mode) {
  if (mode == 0) {
    dbg_info_msg(kName, "total of %d pfas, %d entries", live_count, entry_count);
    return;
  }
  dbg_info_msg(kName, "%d allocated pfas", live_count);
  for (int32_t i = 0; i < entry_count; ++i) {
    // The name is read through live rows only, as a released handle's memory may be gone.
    if (table[i].live)
      nt_printf("%d, at %p, %s\n", i, static_cast<const void*>(table[i].address), table[i].address->name);
  }
}

}  // namespace

void pfa_mem_debug_switch(int32_t on) {
  for (int32_t i = 0; i < entry_count; ++i) memmgr_freemem(table[i].name_at_free);
  xar_free(&table);
  table = nullptr;
  entry_count = on ? 0 : -1;
  live_count = 0;
}

extern "C" int32_t pfa_mem_debug(const pfa* h, int32_t mode) {
  if (entry_count == -1) return 0;
  if (h == nullptr) {
    list_table(mode);
    return 0;
  }
  int32_t at = 0;
  while (at < entry_count && table[at].address != h) ++at;
  if (at == entry_count) {
    if (mode == 0) {
      // A handle allocated before the table was switched on also ends here.
      dbg_info_msg(kName, "freeing unknown pfa at %x", low32(h));
      return 0;
    }
    live_entry fresh = {h, nullptr, 1};
    xar_alloc_or_append(&table, 1, sizeof(live_entry), kGrowth, &fresh);
    ++entry_count;
    ++live_count;
    return 0;
  }
  live_entry& e = table[at];
  if (mode == 1) {
    if (e.live) dbg_info_msg(kName, "double allocation at %x", low32(h));
    e.live = 1;
    memmgr_freemem(e.name_at_free);
    e.name_at_free = nullptr;
    ++live_count;
    return 0;
  }
  // Must come before the saved name is freed, since the message prints it.
  if (!e.live) {
    dbg_info_msg(kName, "freeing %s, now %s, at %x twice", e.name_at_free != nullptr ? e.name_at_free : "", h->name,
                 low32(h));
  }
  memmgr_freemem(e.name_at_free);
  e.live = 0;
  // Reads the handle, so a release has to be recorded while its memory is still valid.
  e.name_at_free = copy_text(h->name);
  --live_count;
  return 0;
}
