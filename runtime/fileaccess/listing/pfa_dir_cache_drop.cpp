// Dropping the kept listing of a directory whose contents changed: the
// writers above the cache call these after they create, delete, rename or
// write a file or directory, and the lookups take the changes that the
// writers below the cache noted (runtime/fileaccess/changes).
#include <string.h>
#include <strings.h>

#include <initializer_list>

#include "runtime/fileaccess/changes/pfa_changes.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/listing/pfa_dir_cache.h"
#include "runtime/fileaccess/listing/pfa_dir_cache_table.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_format.h"

namespace {

// Scratch handles, made at first use and reset between uses.
pfa* scratch_name = nullptr;
pfa* scratch_parent = nullptr;
pfa* scratch_path = nullptr;

// The directory whose drops are ignored; empty when none is.
char held[PFA_NAME_SIZE] = {};

// Raised while a drop or the taking of the noted changes runs: the cache's
// lookups inside them take no changes, which would reuse the scratch
// handles under the running drop. The changes wait for the next lookup.
int32_t g_busy = 0;

struct Busy {
  Busy() { ++g_busy; }
  ~Busy() { --g_busy; }
};

bool fresh(pfa** h) { return pfa_recycle_pro_file(h) == PFA_E_NO_ERROR; }

int32_t drop_dir_of(pfa* h) {
  char text[PFA_NAME_SIZE] = {};
  if (pfa_get_dir_cache_name(h, text) == PFA_E_NO_ERROR) pfa_dir_cache_drop(text);
  return 0;
}

// Keys compare byte for byte, but a location that ignores letter case
// names one directory under many spellings: those entries go too.
void drop_other_spellings(const char* dir) {
  pfa_dir_cache_entry* entries = pfa_dir_cache_entries();
  const int32_t count = pfa_dir_cache_count();
  for (int32_t i = 0; i < count; ++i) {
    const pfa_dir_cache_entry& e = entries[i];
    if (e.state == kDirCacheFree || strcmp(e.directory, dir) == 0 || strcasecmp(e.directory, dir) != 0) continue;
    if (e.dir_pfa == nullptr || pfa_loc_is_case_sensitive(e.dir_pfa)) continue;
    char spelling[PFA_NAME_SIZE];
    strcpy(spelling, e.directory);
    pfa_dir_from_cache(spelling, nullptr, nullptr, 0, nullptr, 1);
  }
}

// Every kept listing goes (one lent out once it is given back).
void drop_all() {
  pfa_dir_cache_entry* entries = pfa_dir_cache_entries();
  for (int32_t i = 0; i < pfa_dir_cache_count(); ++i) {
    if (entries[i].state == kDirCacheFree) continue;
    char dir[PFA_NAME_SIZE];
    strcpy(dir, entries[i].directory);
    pfa_dir_cache_drop(dir);
  }
}

// Drops the listing of the directory that holds the named file or folder;
// false when the name cannot be parsed (or no scratch handle can be had),
// so that the directory is unknown.
bool uncache_name(const char* name) {
  Busy busy;
  // With no listing kept and no trace to print there is nothing to drop:
  // the name need not be parsed to find its directory.
  if (pfa_dir_cache_count() == g_pfa_dir_cache_free && !pfa_dir_cache_debug_on()) return true;
  if (!fresh(&scratch_name)) return false;
  // A folder and a file of that name sit in the same directory, so the
  // disk is not asked which one the name is: every writer calls this per
  // file, and the answer would not change what is dropped.
  const bool parsed = pfa_parse_relative_to(scratch_name, nullptr, name, PFA_PARSE_NO_FOLDER) == PFA_E_NO_ERROR;
  if (parsed) pfa_dir_cache_uncache_pfa(scratch_name);
  pfa_recycle_pro_file(&scratch_name);
  return parsed;
}

}  // namespace

void pfa_dir_cache_release() {
  // Kept listings close; one still lent out stays with its reader.
  pfa_dir_cache_entry* entries = pfa_dir_cache_entries();
  const int32_t count = pfa_dir_cache_count();
  for (int32_t i = 0; i < count; ++i) {
    const pfa_dir_cache_entry& e = entries[i];
    if (e.state != kDirCacheFree && (e.dir_pfa == nullptr || (e.dir_pfa->flags & PFA_FLAG_STREAM_LENT) == 0))
      pfa_dir_cache_remove(i);
  }
  for (pfa** h : {&scratch_name, &scratch_parent, &scratch_path})
    if (*h != nullptr) pfa_free_pro_file(h);
  pfa_dir_cache_free_index();
  pfa_dir_cache_free_always();
}

extern "C" int32_t pfa_get_dir_cache_name(const pfa* h, char* buf) {
  if (!pfa_is_valid(h) || buf == nullptr) return PFA_E_NOT_VALID;
  return pfa_get_file_name_mixed_case(const_cast<pfa*>(h), h->loc_type == PfaStdFilesystem ? 6 : 7, buf, 0);
}

void pfa_dir_cache_take_changes() {
  if (g_busy != 0 || !pfa_changes_waiting()) return;
  Busy busy;
  // The record keeps a few dozen names; a trace line of a drop may add one
  // (a redirect file made by its first line). Notes that keep coming past
  // the bound drop every kept listing, as lost notes do.
  for (int32_t n = 0; n < 128; ++n) {
    char name[PFA_NAME_SIZE * 3];
    const int32_t taken = pfa_take_change(name, sizeof name);
    if (taken == 0) return;
    // A name that cannot be read as a file's tells no directory: it counts
    // as a lost note.
    if (taken < 0 || !uncache_name(name)) drop_all();
  }
  drop_all();
}

extern "C" void pfa_dir_cache_uncache_dir(const char* name) {
  if (name == nullptr) return;
  uncache_name(name);
}

extern "C" int32_t pfa_dir_cache_uncache_pfa(pfa* h) {
  if (!pfa_is_valid(h)) return 0;
  Busy busy;
  if (pfa_is_dir(h)) {
    if (!fresh(&scratch_parent) || pfa_get_parent_dir(h, scratch_parent) != PFA_E_NO_ERROR) return 0;
    h = scratch_parent;
  }
  drop_dir_of(h);
  if (h == scratch_parent) pfa_recycle_pro_file(&scratch_parent);
  return 0;
}

extern "C" int32_t pfa_dir_cache_uncache_path(const char* dir) {
  Busy busy;
  if (dir == nullptr || dir[0] == '\0' || strcmp(dir, ".\\") == 0) {
    pfa* current = pfa_get_cur_dir();
    return pfa_is_valid(current) ? drop_dir_of(current) : 0;
  }
  if ((dir[0] == '\\' && dir[1] == '\\') || strncmp(dir + 1, ":\\", 2) == 0) return pfa_dir_cache_drop(dir);
  if (!fresh(&scratch_path)) return 0;
  if (pfa_parse_to_pro_file(scratch_path, dir) == PFA_E_NO_ERROR) {
    if (pfa_is_absolute(scratch_path))
      pfa_dir_cache_drop(dir);
    else if (pfa_make_absolute(scratch_path) == PFA_E_NO_ERROR)
      drop_dir_of(scratch_path);
  }
  pfa_recycle_pro_file(&scratch_path);
  return 0;
}

void pfa_dir_cache_hold(const char* dir) {
  // The changes noted before the hold drop as usual; those noted during it
  // are taken while it still holds.
  pfa_dir_cache_take_changes();
  held[0] = '\0';
  if (dir != nullptr && strlen(dir) < sizeof held) strcpy(held, dir);
}

extern "C" int32_t pfa_dir_cache_drop(const char* dir) {
  if (dir == nullptr) return 0;
  Busy busy;
  // Any spelling: the drops of a hold come from the probe, named after it.
  if (held[0] != '\0' && strcasecmp(held, dir) == 0) return 0;
  if (pfa_dir_cache_entries() != nullptr) {
    pfa_dir_from_cache(dir, nullptr, nullptr, 0, nullptr, 1);
    drop_other_spellings(dir);
  }
  if (pfa_dir_cache_debug_on()) pro_printf("dir_cache> nuked %s\n", dir);
  return 0;
}
