// The directory-listing cache's entries and index, the lookup that lends
// and takes back listings, the offer of a new listing with the
// least-recently-used eviction, and the removal of an entry.
#include <string.h>
#include <time.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report/tk_runmode.h"
#include "runtime/fileaccess/record/pfa_attach.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/listing/pfa_dir_cache_table.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/trees/btree.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_format.h"

namespace {

constexpr int32_t kGrowth = 20;
constexpr int32_t kTraceMode = 9998;

pfa_dir_cache_entry* entries = nullptr;
btree* index_tree = nullptr;
// The directory a tree search looks for; tree data are entry numbers plus
// one, and 0 stands for this key.
const char* probe = nullptr;

int32_t system_clock() { return static_cast<int32_t>(time(nullptr)); }
// The test hooks; null stands for the clock and the closer above, so that
// the module's load leaves them alone (no relocation).
pfa_dir_cache_clock_fn clock_fn = nullptr;
pfa_dir_cache_close_fn close_fn = nullptr;

int32_t clock_now() { return clock_fn != nullptr ? clock_fn() : system_clock(); }
int32_t close_dir(pfa* dir) { return close_fn != nullptr ? close_fn(dir) : pfa_close(dir); }

const char* key_of(const void* data) {
  const intptr_t n = reinterpret_cast<intptr_t>(data);
  return n == 0 ? probe : entries[n - 1].directory;
}

int32_t compare_keys(const void* a, const void* b) { return strcmp(key_of(a), key_of(b)); }

void* tree_data(int32_t i) { return reinterpret_cast<void*>(static_cast<intptr_t>(i) + 1); }

void print_node(const void* data) { pro_printf("%s\n", key_of(data)); }

bool lent_out(const pfa_dir_cache_entry& e) {
  return e.dir_pfa != nullptr && (e.dir_pfa->flags & PFA_FLAG_STREAM_LENT) != 0;
}

// The cache's own copy of h, in a plain block of the handle's size, sharing
// h's listing through a stream block of its own.
pfa* listing_copy(pfa* h) {
  auto* copy = static_cast<pfa*>(memmgr_getmem(sizeof(pfa)));
  if (copy == nullptr) return nullptr;
  memcpy(copy, h, sizeof(pfa));
  copy->attrs = nullptr;
  copy->stream = nullptr;
  attr_list_copy(&h->attrs, &copy->attrs, copy);
  if (pfa_attach_new_stream(copy, nullptr) != PFA_E_NO_ERROR) {
    attr_list_free(&copy->attrs);
    memmgr_freemem(copy);
    return nullptr;
  }
  copy->stream->handle = h->stream->handle;
  // The reader's open is the one counted as remote, not the cache's.
  copy->flags = (h->flags | PFA_FLAG_OPEN) & ~PFA_FLAG_REMOTE_COUNTED;
  if (get_run_mode() == kTraceMode) {
    dbg_info_msg("pfa_add_dir_to_cache", "Created new pfa at: %x\n",
                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)));
    pfa_mem_debug(copy, 1);
  }
  return copy;
}

// A copy that never made it into the cache: its stream block is dropped
// without closing the listing, which stays h's.
void discard_copy(pfa* copy) {
  copy->stream->handle = nullptr;
  copy->flags &= ~PFA_FLAG_OPEN;
  pfa_free_stream(&copy->stream);
  pfa_free_pro_file(&copy);
}

// The slot the new entry goes to: a free one, an evicted one, or -1 to
// append. -2 when the eviction's removal failed.
int32_t choose_slot() {
  const int32_t count = pfa_dir_cache_count();
  if (g_pfa_dir_cache_free > 0) {
    for (int32_t i = 0; i < count; ++i) {
      if (entries[i].state == kDirCacheFree) {
        --g_pfa_dir_cache_free;
        return i;
      }
    }
  }
  if (count < g_pfa_dir_cache_max) return -1;
  // An entry used in the current second is never chosen.
  const int32_t now = clock_now();
  int32_t oldest = -1;
  for (int32_t i = 0; i < count; ++i) {
    if (lent_out(entries[i]) || entries[i].last_use >= now) continue;
    if (oldest < 0 || entries[i].last_use < entries[oldest].last_use) oldest = i;
  }
  if (oldest < 0) return -1;
  if (pfa_dir_cache_remove(oldest) != PFA_E_NO_ERROR) return -2;
  --g_pfa_dir_cache_free;
  return oldest;
}

// Whether a kept listing goes rather than being lent (step of the lookup).
bool must_drop(pfa_dir_cache_entry& e, const char* dir, int32_t giving_back, int32_t drop) {
  if (drop) return true;
  if (giving_back) return false;
  if (e.state == kDirCacheDrop) return true;
  int32_t trust = pfa_dir_cache_mode();
  if (e.state == kDirCacheCheckOnce) {
    e.state = kDirCacheValid;
    trust = 0;
  }
  if (trust != 0 || pfa_dir_cache_is_always(dir)) return false;
  if (memmgr_pools_bypassed()) return true;
  return pfaloc_call_FLP(e.dir_pfa, PfaDirCacheInvalid, &e) != 0;
}

}  // namespace

pfa_dir_cache_entry* pfa_dir_cache_entries() { return entries; }

// The array and the index go once no entry holds a listing any more.
void pfa_dir_cache_free_index() {
  const int32_t count = pfa_dir_cache_count();
  for (int32_t i = 0; i < count; ++i)
    if (entries[i].state != kDirCacheFree) return;
  free_rb_btree(&index_tree);
  xar_free(&entries);
  g_pfa_dir_cache_free = 0;
}

int32_t pfa_dir_cache_count() { return entries != nullptr ? xar_count(&entries) : 0; }

void pfa_dir_cache_set_clock(pfa_dir_cache_clock_fn clock) { clock_fn = clock; }

void pfa_dir_cache_set_closer(pfa_dir_cache_close_fn close) { close_fn = close; }

int32_t pfa_dir_cache_find(const char* dir) {
  pfa_dir_cache_take_changes();
  if (index_tree == nullptr || dir == nullptr) return -1;
  probe = dir;
  btree_node* node = find_btree_node(index_tree, tree_data(-1), compare_keys);
  probe = nullptr;
  return node != nullptr ? static_cast<int32_t>(reinterpret_cast<intptr_t>(node->data) - 1) : -1;
}

int32_t pfa_dir_cache_remove(int32_t i) {
  pfa_dir_cache_entry& e = entries[i];
  if (e.dir_pfa != nullptr && (e.dir_pfa->flags & PFA_FLAG_OPEN) != 0) {
    const int32_t status = close_dir(e.dir_pfa);
    if (status != PFA_E_NO_ERROR) return status;
  }
  if (e.state != kDirCacheFree) delete_rb_btree_key(index_tree, tree_data(i), compare_keys);
  if (e.dir_pfa != nullptr) pfa_free_pro_file(&e.dir_pfa);
  attr_list_free(&e.attrs);
  e.last_use = 0;
  e.directory[0] = '\0';
  e.state = kDirCacheFree;
  e.writable = -1;
  ++g_pfa_dir_cache_free;
  return PFA_E_NO_ERROR;
}

extern "C" int32_t pfa_dir_from_cache(const char* dir, pfa** lent, int32_t* index, int32_t giving_back, pfa* asker,
                                      int32_t drop) {
  if (lent != nullptr) *lent = nullptr;
  if (entries == nullptr || dir == nullptr) return 0;
  if (pfa_dir_cache_mode() == 0 && !pfa_dir_cache_is_always(dir) && asker != nullptr &&
      pfaloc_call_FP(asker, PfaDirCacheEligible, const_cast<char*>(dir)) == 0)
    return 0;
  const int32_t i = pfa_dir_cache_find(dir);
  if (i < 0) {
    if (index != nullptr) *index = -1;
    return 0;
  }
  pfa_dir_cache_entry& e = entries[i];
  if (must_drop(e, dir, giving_back, drop)) {
    // A listing lent out goes once its reader gives it back.
    if (lent_out(e)) {
      e.state = kDirCacheDrop;
      return 1;
    }
    if (pfa_dir_cache_remove(i) == PFA_E_NO_ERROR) return 0;
    dbg_err_crash_fmt("pfa_dir_from_cache", "couldn't close cache dir %s", dir);
    return 1;
  }
  if (lent != nullptr && !giving_back && lent_out(e)) {
    dbg_info_msg("pfa_dir_from_cache", "two people reading the same dir, second one the hard way");
    return 1;
  }
  if (lent != nullptr) {
    e.last_use = clock_now();
    e.dir_pfa->flags |= PFA_FLAG_STREAM_LENT;
    *lent = e.dir_pfa;
  }
  if (index != nullptr) *index = i;
  return 1;
}

// h lends its listing to the cache only once the entry is in: when no slot
// can be had, h keeps its own listing and the copy goes.
extern "C" void pfa_add_dir_to_cache(const char* dir, pfa* h, int32_t open_result) {
  if (!pfa_is_valid(h) || (h->flags & PFA_FLAG_OPEN) == 0 || h->stream == nullptr || dir == nullptr) return;
  if (strlen(dir) >= PFA_NAME_SIZE) return;
  if (open_result == kDirCacheNotCachable &&
      ((pfa_dir_cache_mode() == 0 && !pfa_dir_cache_is_always(dir)) || pfaloc_call_F(h, PfaIsVirtualFolder) == 0))
    return;
  if (entries == nullptr) {
    // Both or neither: a tree kept without its array would be made again,
    // and the first one lost, at the next offer.
    entries = static_cast<pfa_dir_cache_entry*>(xar_alloc_global(0, sizeof(pfa_dir_cache_entry), kGrowth));
    if (entries == nullptr) return;
    index_tree = create_rb_btree(0);
    if (index_tree == nullptr) {
      xar_free(&entries);
      return;
    }
  }
  // Already kept (a second reader listing it the hard way): nothing to add.
  if (pfa_dir_cache_find(dir) >= 0) return;
  pfa* copy = listing_copy(h);
  if (copy == nullptr) return;
  int32_t slot = choose_slot();
  if (slot == -2) {
    discard_copy(copy);
    return;
  }
  if (slot == -1) {
    if (xar_append(&entries, 1, nullptr) == nullptr) {
      discard_copy(copy);
      return;
    }
    slot = pfa_dir_cache_count() - 1;
  }
  pfa_dir_cache_entry& e = entries[slot];
  strcpy(e.directory, dir);
  e.last_use = 0;
  e.dir_pfa = copy;
  e.attrs = nullptr;
  e.state = open_result;
  e.writable = -1;
  // An entry the index cannot find could never be lent nor given back:
  // the slot is freed again and h keeps its own listing.
  if (insert_into_rb_btree(index_tree, tree_data(slot), compare_keys) == nullptr) {
    e.directory[0] = '\0';
    e.dir_pfa = nullptr;
    e.state = kDirCacheFree;
    ++g_pfa_dir_cache_free;
    discard_copy(copy);
    return;
  }
  h->flags |= PFA_FLAG_STREAM_BORROWED;
  copy->flags |= PFA_FLAG_STREAM_LENT;
  if (pfa_dir_cache_debug_on()) print_rb_btree(index_tree, print_node);
}
