// The settings of the directory-listing cache (maximum size, cache mode,
// always-cached directories, trace switch) and the per-entry data other
// layers keep with a cached directory.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/record/ctpfa_walk.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/listing/pfa_dir_cache_table.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_format.h"

// Holds the cache's tunable state and applies changes of it to entries already in the table. A
// change of mode walks the table and rewrites entry states, passing over directories on the always
// list. That list holds heap copies of location strings and is matched byte for byte, so names are
// brought to the same form before they are stored. The attached data and the write-test answer
// live inside the entry itself, so they can be reached only while the directory is in the index.
int32_t g_pfa_dir_cache_max = 256;
int32_t g_pfa_dir_cache_free = 0;

namespace {

int32_t cache_mode = 0;
char** always = nullptr;

bool read_debug_switch() {
  const char* value = getenv("___DIR_CACHE_DEBUG");
  return value != nullptr && tolower(static_cast<unsigned char>(value[0])) != 'f';
}

// The pointer leads into the growable entry array, so use it at once and don't keep it across an
// insertion, which may move the array.
pfa_dir_cache_entry* entry_of(const char* dir) {
  const int32_t i = pfa_dir_cache_find(dir);
  return i >= 0 ? &pfa_dir_cache_entries()[i] : nullptr;
}

}  // namespace

int32_t pfa_dir_cache_mode() { return cache_mode; }

// The list owns each string separately, so the strings go before the array that holds them.
void pfa_dir_cache_free_always() {
  const int32_t count = xar_count(&always);
  for (int32_t i = 0; i < count; ++i) free(always[i]);
  xar_free(&always);
}

extern "C" int32_t set_dir_cache_max(int32_t /*unused*/, const char16_t* text) {
  const int32_t before = g_pfa_dir_cache_max;
  int32_t value = 0;
  // Only a leading number counts: "64 dirs" sets 64, while "abc" leaves the maximum as it was.
  // Nothing is evicted here, even when the new maximum is below the present number of entries.
  if (text != nullptr && pro_swscanf(text, "%d", &value) == 1) {
    g_pfa_dir_cache_max = value;
    dbg_info_msg("set_dir_cache_max", "set max number of dirs to %d", value);
  } else {
    dbg_info_msg("set_dir_cache_max", "couldn't parse %ws, left max at %d", text != nullptr ? text : u"", before);
  }
  return before;
}

extern "C" int32_t pfa_get_dir_cache_max(void) { return g_pfa_dir_cache_max; }

extern "C" int32_t pfa_set_dir_cache_mode(int32_t mode) {
  const int32_t old = cache_mode;
  cache_mode = mode;
  pfa_dir_cache_entry* entries = pfa_dir_cache_entries();
  const int32_t count = pfa_dir_cache_count();
  for (int32_t i = 0; i < count; ++i) {
    pfa_dir_cache_entry& e = entries[i];
    if (pfa_dir_cache_is_always(e.directory)) continue;
    // Entries kept under checking get the check-once state when checking is turned off. A change
    // between two nonzero modes, say 1 to 2, touches no entry.
    if (old == 0 && mode != 0 && e.state == kDirCacheValid) {
      e.state = kDirCacheCheckOnce;
    } else if (old != 0 && mode == 0 && e.state == kDirCacheNotCachable) {
      // A lent listing is still being read through its stream, so it is not closed here but marked
      // to be dropped. An entry whose close fails gets the same mark.
      const bool lent = e.dir_pfa != nullptr && (e.dir_pfa->flags & PFA_FLAG_STREAM_LENT) != 0;
      if (lent || pfa_dir_cache_remove(i) != PFA_E_NO_ERROR) e.state = kDirCacheDrop;
    }
  }
  pfa_ctpfa_announce<pfa_ctpfa_cache_mode_fn>(PFA_CTPFA_CACHE_MODE, mode, old);
  return old;
}

extern "C" int32_t pfa_dir_cache_add_always(const char* name) {
  if (always == nullptr) always = static_cast<char**>(xar_alloc_global(0, sizeof(char*), 3));
  pfa* h = nullptr;
  char location[PFA_NAME_SIZE] = {};
  bool ok = name != nullptr && pfa_alloc_pro_file(&h) == PFA_E_NO_ERROR && pfa_parse_to_pro_file(h, name) == 0;
  // The stored text must equal the location string that pfa_open_dir_subset looks up, so a
  // relative name is made absolute first.
  if (ok && !pfa_is_absolute(h)) ok = pfa_make_absolute(h) == PFA_E_NO_ERROR;
  if (ok) ok = pfa_get_location_string(h, location, nullptr) == PFA_E_NO_ERROR;
  if (h != nullptr) pfa_free_pro_file(&h);
  if (ok && always != nullptr && !pfa_dir_cache_is_always(location)) {
    char* copy = strdup(location);
    // Once appended, the copy belongs to the list; a failed append leaves it here to be freed.
    if (copy != nullptr && xar_append(&always, 1, &copy) == nullptr) free(copy);
  }
  return 1;
}

extern "C" int32_t pfa_dir_cache_is_always(const char* dir) {
  if (always == nullptr || dir == nullptr) return 0;
  const int32_t count = xar_count(&always);
  for (int32_t i = 0; i < count; ++i)
    if (strcmp(always[i], dir) == 0) return 1;
  return 0;
}

extern "C" int32_t pfa_dir_cache_debug_on(void) {
  // The static is set at the first call, so later changes of the environment variable have no
  // effect.
  static const bool on = read_debug_switch();
  return on ? 1 : 0;
}

extern "C" void** pfa_dir_cache_attr_slot(pfa* dir, int32_t key, int32_t add) {
  char location[PFA_NAME_SIZE] = {};
  if (!pfa_is_valid(dir) || pfa_get_location_string(dir, location, nullptr) != PFA_E_NO_ERROR) return nullptr;
  pfa_dir_cache_entry* e = entry_of(location);
  return e != nullptr ? attr_list_slot(&e->attrs, key, add) : nullptr;
}

extern "C" int32_t pfa_dir_cache_set_writable(const char* dir, int32_t answer) {
  pfa_dir_cache_entry* e = entry_of(dir);
  if (e == nullptr) return 0;
  e->writable = answer;
  return 1;
}

extern "C" int32_t pfa_dir_cache_get_writable(const char* dir) {
  pfa_dir_cache_entry* e = entry_of(dir);
  return e != nullptr ? e->writable : -1;
}
