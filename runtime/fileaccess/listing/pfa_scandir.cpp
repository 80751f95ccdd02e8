// pfa_scandir: a directory listing read into a counted array of entry
// handles, filtered, optionally sorted and merged to the latest version of
// each name. By default the handles live in a process-wide pool that the
// next scan recycles, so a warmed-up scan allocates nothing per entry.
#include <stdint.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_instance.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/streams/pfa_open.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/listing/pfa_scan.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/memmgr/pool.h"
#include "runtime/memory/trees/btree.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_format.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/obj_type.h"

namespace {

constexpr int32_t kTraceMode = 9998;

uint32_t low32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The scan pool and the shared result of the last scan without 0x1000.
pool* g_pool = nullptr;
pfa** g_shared = nullptr;
int32_t g_shared_count = 0;

// Releases the previous shared result and empties the pool.
void recycle_pool() {
  const bool tracing = is_debug_mode_on(kTraceMode) != 0;
  for (int32_t i = 0; i < g_shared_count; i++) {
    if (g_shared[i] == nullptr) continue;
    if (tracing) dbg_info_msg("pfa_scandir", "Freeing pfa at: %x\n", low32(g_shared[i]));
    pfa_release_contents(g_shared[i]);
  }
  g_shared_count = 0;
  xar_resize(&g_shared, 0);
  if (g_pool != nullptr) pool_reset(g_pool);
}

// A fresh entry handle: a pool slot made a new handle, or an owned one.
pfa* take_entry(bool owned) {
  pfa* h = nullptr;
  if (owned) {
    if (pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
  } else {
    if (g_pool == nullptr) g_pool = pool_create(sizeof(pfa), 0, 0);
    h = g_pool != nullptr ? static_cast<pfa*>(pool_getmem_static(g_pool, 1)) : nullptr;
    if (h == nullptr) return nullptr;
    pfa_init_handle_fields(h);
  }
  if (is_debug_mode_on(kTraceMode) != 0) dbg_info_msg("pfa_scandir", "Created new pfa at: %x\n", low32(h));
  return h;
}

void drop_entry(pfa* h, bool owned) {
  if (owned)
    pfa_free_pro_file(&h);
  else
    pfa_release_contents(h);
}

// Gives a kept entry its place and type: the directory's location when
// the listing gave it none, and an instance name split when asked.
void complete_entry(pfa* dir, pfa* entry, bool split) {
  if (split) {
    char ext[PFA_NAME_SIZE] = {}, base[PFA_NAME_SIZE] = {};
    char model[PFA_NAME_SIZE + 16], instance[PFA_NAME_SIZE + 16];
    pfa_get_extension(entry, ext);
    pfa_get_base_name(entry, base);
    const int32_t type = obj_type_from_ext(ext);
    if (type >= 0 && obj_type_has_instances(type) != 0 && split_instance_name(base, model, instance) == 0 &&
        instance[0] != '\0') {
      entry->flags |= PFA_FLAG_INSTANCE;
      entry->obj_type = type;
    }
  }
  if (!pfa_is_absolute(entry)) {
    pfa_copy_location(dir, entry);
    entry->loc_type = dir->loc_type;
    // A file's type is derived again now that it has its location.
    if (entry->obj_type != PFA_OBJ_DIR) {
      const int32_t keep = entry->obj_type;
      entry->obj_type = PFA_OBJ_UNKNOWN;
      if (pfa_resolve_entry_type(entry) != PFA_E_NO_ERROR) entry->obj_type = keep;
    }
  }
  entry->flags |= PFA_FLAG_NAME_AS_LISTED;
}

void print_result(pfa** array, int32_t count) {
  pro_printf("\nA list of %d entries from pfa_scandir():\n", count);
  pro_printf("----------------------------------------\n");
  for (int32_t i = 0; i < count; i++) pfa_debug_dump(array[i], nullptr);
}

}  // namespace

extern "C" int32_t pfa_scandir(pfa* dir, int32_t flags, pfa_pattern_set* patterns, void* open_value, int32_t* count,
                               pfa*** array) {
  if (count == nullptr || array == nullptr) return PFA_E_INVALID_INPUT;
  *count = 0;
  *array = nullptr;
  if (!pfa_is_valid(dir)) return PFA_E_CANT_OPEN;
  // A location without the method counts as using instance indexes.
  const bool split = (flags & PFA_SCAN_SPLIT_INSTANCES) != 0 && pfaloc_call_F(dir, PfaLocUsesInstIndex) == 0;
  int32_t final_flags = flags | PFA_SCAN_TELL_DIR | PFA_SCAN_ENTRY_HANDLE;
  const bool merge = patterns != nullptr && patterns->version_mode == 1;
  if (merge) final_flags |= PFA_SCAN_LATEST;
  if (pfa_loc_is_case_sensitive(dir) == 0) final_flags |= PFA_SCAN_NO_CASE;
  if (pfa_open_dir_subset(dir, nullptr, open_value, final_flags) != PFA_E_NO_ERROR) return PFA_E_CANT_OPEN;

  const bool by_string = (final_flags & PFA_SCAN_SORT) != 0 && (final_flags & PFA_SCAN_STRING_VERSIONS) != 0 &&
                         (final_flags & PFA_SCAN_LATEST) == 0;
  const bool owned = (flags & PFA_SCAN_CALLER_OWNS) != 0;
  pfa** result = nullptr;
  if (!owned) {
    recycle_pool();
    result = g_shared;
  }
  const bool ordered = (final_flags & (PFA_SCAN_SORT | PFA_SCAN_LATEST)) != 0;
  btree* tree = ordered ? create_rb_btree(16) : nullptr;
  const btree_compare_fn compare = by_string ? &pfautl_comp_string_versions
                                   : merge   ? &pfa_scandir_merge_latest
                                             : &pfautl_comp_all_versions;
  pfa_scan_state state{final_flags, patterns};
  int32_t n = 0;
  int32_t status = PFA_E_NO_ERROR;
  // Out of memory the scan stops and gives nothing: entries left out, or an
  // order or merge not made, would pass for the whole directory.
  bool no_memory = ordered && tree == nullptr;
  pfa* entry = nullptr;
  while (!no_memory) {
    if (entry == nullptr) entry = take_entry(owned);
    if (entry == nullptr) {
      no_memory = true;
      break;
    }
    const int32_t read = pfaloc_call_FLPPPI(dir, PfaDirReadNext, entry, reinterpret_cast<void*>(&pfa_scandir_filter),
                                            &state, final_flags);
    if (read != PFA_E_NO_ERROR) {
      no_memory = read == PFA_E_OUT_OF_MEMORY;
      break;
    }
    // Typed first, so that the tree sorts directories after files.
    complete_entry(dir, entry, split);
    // An entry the tree refuses as equal is released and its handle reused.
    // The tree gives its node back then, which marks it for reuse; a refusal
    // without that mark is one for want of a node.
    if (tree != nullptr && insert_into_rb_btree(tree, entry, compare) == nullptr) {
      if (tree->reuse == 0) {
        no_memory = true;
        break;
      }
      pfa_release_contents(entry);
      pfa_init_handle_fields(entry);
      continue;
    }
    if (xar_alloc_or_append(&result, 1, sizeof(pfa*), 16, &entry) == nullptr) {
      no_memory = true;
      break;
    }
    entry = nullptr;
    n++;
  }
  if (entry != nullptr) drop_entry(entry, owned);
  if ((flags & PFA_SCAN_KEEP_OPEN) == 0) pfa_close(dir);
  if (no_memory) {
    free_rb_btree(&tree);
    if (owned) {
      pfa_free_handle_list(result);
    } else {
      g_shared = result;  // the next scan recycles the entries
      g_shared_count = n;
    }
    return PFA_E_OUT_OF_MEMORY;
  }
  if (tree != nullptr && (final_flags & PFA_SCAN_SORT) != 0) {
    btree_node* node = next_btree_node(tree, nullptr, 0);
    for (int32_t i = 0; i < n; i++, node = next_btree_node(tree, node, 0)) {
      if (node == nullptr) {
        dbg_err_crash_fmt("pfa_scandir", "error in red black tree");
        status = PFA_E_ERROR;
        break;
      }
      result[i] = static_cast<pfa*>(node->data);
    }
  }
  if ((flags & PFA_SCAN_PRINT) != 0) print_result(result, n);
  free_rb_btree(&tree);
  if (!owned) {
    g_shared = result;
    g_shared_count = n;
  }
  *count = n;
  *array = result;
  return status;
}

extern "C" int32_t pfa_scandir_wrap(pfa* dir, int32_t flags, pfa_pattern_set* patterns, int32_t* count, pfa*** array) {
  return pfa_scandir(dir, flags, patterns, nullptr, count, array);
}

extern "C" int32_t pfa_scandir_patterns(pfa* dir, int32_t flags, const char16_t* patterns, int32_t* count, pfa*** array,
                                        int32_t version_mode) {
  pfa_pattern_set set = {};
  const int32_t built = pfa_pattern_set_build(patterns, version_mode, 0, &set);
  if (built != PFA_E_NO_ERROR) return built;
  const int32_t status = pfa_scandir(dir, flags, &set, nullptr, count, array);
  pfa_pattern_set_free(&set);
  return status;
}

extern "C" int32_t pfa_free_handle_list(pfa** list) {
  const int32_t n = xar_count(&list);
  for (int32_t i = 0; i < n; i++)
    if (list[i] != nullptr) pfa_free_pro_file(&list[i]);
  xar_free(&list);
  return PFA_E_NO_ERROR;
}
