// The Windows location's recursive wildcard search: every entry of a tree
// whose name, extension and version match an upper-cased pattern, at any
// depth below 260, presented as a pseudo directory. A link is a match like
// any entry but is not searched: what it points at lies outside the tree,
// or holds the tree itself.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/names/pfa_props.h"
#include "runtime/fileaccess/listing/pfa_scan.h"
#include "runtime/fileaccess/listing/pfa_search.h"
#include "runtime/fileaccess/listing/pfafs_listing.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_case.h"
#include "runtime/text/pro_match.h"
#include "runtime/text/pro_wstring.h"

namespace {

constexpr int32_t kDepthLimit = 260;
constexpr int32_t kTraceMode = 354732724;

}  // namespace

extern "C" int32_t pfafs_search_a_dir(pfa* dir, const char* pattern, pfa*** results, int32_t* status, int32_t depth) {
  if (depth >= kDepthLimit) {
    dbg_info_msg("pfafs_search_a_dir", "recursion depth exceeded");
    *status = 1;
    return 0;
  }
  int32_t count = 0;
  pfa** entries = nullptr;
  if (pfa_scandir_patterns(dir, PFA_SCAN_FILES | PFA_SCAN_DIRS | PFA_SCAN_CALLER_OWNS, u"*", &count, &entries, 3) !=
      PFA_E_NO_ERROR)
    return 0;
  int32_t matches = 0;
  pfa** subdirs = nullptr;
  for (int32_t i = 0; i < count; i++) {
    pfa* entry = entries[i];
    entries[i] = nullptr;
    if (entry->obj_type == PFA_OBJ_DIR && pfa_is_link(entry) == 0) {
      pfa* sub = pfa_duplicate(entry);
      if (sub != nullptr) xar_alloc_or_append(&subdirs, 1, sizeof(pfa*), 16, &sub);
    }
    char name[PFA_NAME_SIZE + 8];
    if (pfa_get_file_name(entry, PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION, name) != PFA_E_NO_ERROR) {
      dbg_info_msg("pfafs_search_a_dir", "couldn't get name");
      pfa_free_pro_file(&entry);
      continue;
    }
    // A directory holds its name as the last element of its path.
    if (name[0] == '\0' && entry->obj_type == PFA_OBJ_DIR) {
      char full[PFA_NAME_SIZE + 8];
      pfa_get_full_name(entry, full);
      size_t n = strlen(full);
      while (n > 0 && (full[n - 1] == '\\' || full[n - 1] == '/')) full[--n] = '\0';
      const char* last = strrchr(full, '\\');
      strcpy(name, last != nullptr ? last + 1 : full);
    }
    pro_str_toupper(name, name);
    if (pro_glob_match(pattern, name, 1) != 0) {
      xar_alloc_or_append(results, 1, sizeof(pfa*), 16, &entry);
      matches++;
    } else {
      pfa_free_pro_file(&entry);
    }
  }
  xar_free(&entries);
  const int32_t n = xar_count(&subdirs);
  for (int32_t i = 0; i < n; i++) {
    if (*status == 0) matches += pfafs_search_a_dir(subdirs[i], pattern, results, status, depth + 1);
    pfa_free_pro_file(&subdirs[i]);
  }
  xar_free(&subdirs);
  return matches;
}

extern "C" void pfafs_free_search_results(pfafs_search_results* results) {
  if (results == nullptr) return;
  pfa_free_handle_list(results->matches);
  pfa_free_pro_file(&results->dir);
  memmgr_freemem(results);
}

extern "C" int32_t pfafs_wildcard_search(pfa* dir, const char16_t* pattern, pfa** out) {
  if (dir == nullptr || pattern == nullptr || out == nullptr) return PFA_E_INVALID_INPUT;
  char narrow[PFA_NAME_SIZE] = {};
  pro_wcs_to_mbs_buf(pattern, narrow, sizeof narrow);
  pro_str_toupper(narrow, narrow);
  pfa** matches = nullptr;
  int32_t status = 0;
  const int32_t count = pfafs_search_a_dir(dir, narrow, &matches, &status, 0);
  if (is_debug_mode_on(kTraceMode) != 0) {
    dbg_info_msg("pfafs_wildcard_search", "%d matches %d status", count, status);
    for (int32_t i = 0; i < count; i++) {
      char full[PFA_NAME_SIZE + 8] = {};
      pfa_get_full_name(matches[i], full);
      dbg_info_msg("pfafs_wildcard_search", "%d: %s", i, full);
    }
  }
  auto* results = static_cast<pfafs_search_results*>(memmgr_getmem_static(sizeof(pfafs_search_results)));
  if (results == nullptr) {
    pfa_free_handle_list(matches);
    dbg_info_msg("pfafs_wildcard_search", "couldn't make dir");
    return PFA_E_ERROR;
  }
  *results = pfafs_search_results{count, 0, matches, pfa_duplicate(dir)};
  // The pseudo directory's stream object is a directory stream holding the
  // results, so that the directory reads and close serve it like a listing.
  auto* stream = static_cast<pfafs_dir_stream*>(memmgr_getmem(sizeof(pfafs_dir_stream)));
  if (stream == nullptr) {
    pfafs_free_search_results(results);
    dbg_info_msg("pfafs_wildcard_search", "couldn't make dir");
    return PFA_E_ERROR;
  }
  memset(stream, 0, sizeof *stream);
  stream->search = results;
  pfa* made = nullptr;
  if (pfa_make_wildcard_dir(dir, pattern, stream, &made) != PFA_E_NO_ERROR) {
    pfafs_free_search_results(results);
    memmgr_freemem(stream);
    dbg_info_msg("pfafs_wildcard_search", "couldn't make dir");
    return PFA_E_ERROR;
  }
  *out = made;
  return PFA_E_NO_ERROR;
}
