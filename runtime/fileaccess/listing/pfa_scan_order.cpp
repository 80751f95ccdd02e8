// Orders of scanned entries: directories after files, names compared as
// base name, '.', extension, then versions or string versions; and the
// latest-version merge of equal names.
#include <string.h>

#include "binding/startup/report/tk_dbg.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/listing/pfa_scan.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/memory/sort/sort.h"

namespace {

// The sequence base name, '.', extension of a handle, one byte at a time.
struct NameBytes {
  const pfa* h;
  bool fold;
  // Half-open offsets into h->name. The '.' between the two parts is not in either range; byte()
  // supplies it.
  int32_t base_start, base_end, ext_start, ext_end;
  int32_t at = 0;
  explicit NameBytes(const pfa* handle) : h(handle), fold(pfa_case_rule(handle) != 0) {
    base_start = h->ranges[PFA_COMP_NAME].start;
    base_end = h->ranges[PFA_COMP_NAME].end;
    ext_start = h->ranges[PFA_COMP_EXT].start;
    ext_end = h->ranges[PFA_COMP_EXT].end;
    // A typed directory holds its name as the last element of its path
    // (its extension is the directory type's).
    if (h->obj_type == PFA_OBJ_DIR && base_end == base_start) last_path_element();
  }
  // Trailing separators are dropped first, so a path of "/a/b/" yields "b"; a path of nothing but
  // separators yields an empty name.
  void last_path_element() {
    int32_t end = h->ranges[PFA_COMP_LOC3].end;
    const int32_t start = h->ranges[PFA_COMP_LOC3].start;
    while (end > start && (h->name[end - 1] == '/' || h->name[end - 1] == '\\')) end--;
    int32_t from = end;
    while (from > start && h->name[from - 1] != '/' && h->name[from - 1] != '\\') from--;
    base_start = from;
    base_end = end;
    // An empty extension range keeps length() from adding a '.' to a directory's name.
    ext_start = ext_end = 0;
  }
  // Base "part" with extension "prt" gives 4 + 3 + 1 = 8; without an extension the '.' is not
  // counted either.
  int32_t length() const {
    const int32_t ext = ext_end - ext_start;
    return base_end - base_start + (ext > 0 ? ext + 1 : 0);
  }
  signed char byte(int32_t i) const {
    const int32_t base = base_end - base_start;
    // With base "part", i = 4 gives the '.' and i = 5 the first byte of the extension. Callers
    // must keep i below length(), as there is no bounds check.
    char c = i < base ? h->name[base_start + i] : i == base ? '.' : h->name[ext_start + i - base - 1];
    if (fold && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Bytes are compared signed, so those from 0x80 up sort before all ASCII characters.
    return static_cast<signed char>(c);
  }
};

bool has_private(const pfa* h) { return h->ranges[PFA_COMP_PRIVATE].end > h->ranges[PFA_COMP_PRIVATE].start; }

int32_t compare_private(const pfa* a, const pfa* b) {
  // Zeroed buffers make a private part that is left unwritten compare as an empty string.
  char x[PFA_NAME_SIZE] = {}, y[PFA_NAME_SIZE] = {};
  pfa_get_component(a, PFA_COMP_PRIVATE, x, sizeof x);
  pfa_get_component(b, PFA_COMP_PRIVATE, y, sizeof y);
  return strcmp(x, y);
}

// The name order decides first; only equal names go on to private parts or versions. With
// by_string the private parts are ordered by strcmp, and versions count only when neither handle
// has a private part: 3 against 5 gives -2.
int32_t versions(const pfa* a, const pfa* b, bool by_string, const char* name) {
  const int32_t names = pfa_compare_entry_names(a, b);
  if (names != 0) return names;
  int32_t result;
  if (by_string && (has_private(a) || has_private(b)))
    result = compare_private(a, b);
  else if (has_private(a) || has_private(b))
    result = compare_private(a, b) == 0 ? 0 : -1;
  else
    result = a->version - b->version;
  if (result == 0) dbg_info_msg(name, "duplicates in file list!");
  return result;
}

}  // namespace

extern "C" int32_t pfa_compare_entry_names(const pfa* first, const pfa* second) {
  const bool a_dir = first->obj_type == PFA_OBJ_DIR;
  const bool b_dir = second->obj_type == PFA_OBJ_DIR;
  if (a_dir && !b_dir) return 1;
  if (b_dir && !a_dir) return -1;
  const NameBytes a(first), b(second);
  const int32_t n = a.length(), m = b.length();
  // Only the common length is compared here, so "a.prt" and "a.prt1" leave the loop equal and the
  // lengths settle it below, with the shorter one first.
  for (int32_t i = 0; i < n && i < m; i++) {
    const int32_t d = a.byte(i) - b.byte(i);
    if (d != 0) return d;
  }
  if (n == m) return 0;
  // The shorter sequence ends first: its terminator sorts lowest.
  return n < m ? -static_cast<int32_t>(b.byte(n)) : a.byte(m);
}

extern "C" int32_t pfautl_comp_all_versions(const void* first, const void* second) {
  return versions(static_cast<const pfa*>(first), static_cast<const pfa*>(second), false, "pfautl_comp_all_versions");
}

extern "C" int32_t pfautl_comp_string_versions(const void* first, const void* second) {
  return versions(static_cast<const pfa*>(first), static_cast<const pfa*>(second), true, "pfautl_comp_string_versions");
}

extern "C" int32_t pfa_scandir_merge_latest(const void* in_tree, const void* added) {
  // The handle in the tree is changed in place. That is allowed because the version plays no part
  // in this order, so the tree stays sorted.
  auto* kept = static_cast<pfa*>(const_cast<void*>(in_tree));
  const auto* entry = static_cast<const pfa*>(added);
  const int32_t names = pfa_compare_entry_names(kept, entry);
  if (names != 0) return names;
  // Directories are not merged; a non-zero answer keeps the new one from being refused as a
  // duplicate.
  if (entry->obj_type == PFA_OBJ_DIR) return -1;
  // With version 2 in the tree and 5 added, the kept handle becomes version 5 and the 0 tells the
  // tree to refuse the new one, whose handle pfa_scandir then reuses.
  if (entry->version > kept->version) kept->version = entry->version;
  return 0;
}

extern "C" int32_t pfa_sort_by_version(pfa** array, int32_t count) {
  // Sorts the pointers in place; the lambda only drops the context argument that the comparison
  // does not take.
  sort_ptrs(
      count, [](const void* a, const void* b, void*) { return pfautl_comp_all_versions(a, b); },
      reinterpret_cast<void**>(array));
  return PFA_E_NO_ERROR;
}
