// The names of a directory's entries as heap wide strings.
#include "runtime/fileaccess/listing/pfa_scan.h"
#include "runtime/fileaccess/record/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/listing/pfa_listing.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_wstring.h"

extern "C" int32_t pfa_list_dir_wnames_low(const char16_t* dir, const char16_t* pattern, int32_t name_flags,
                                           int32_t scan_mode, char16_t*** array, int32_t pattern_flag) {
  if (array == nullptr) return 0;
  pfa* h = pfa_new_dir_from_wname(dir);
  if (h == nullptr) return 0;
  int32_t count = 0;
  pfa** entries = nullptr;
  const int32_t status = pfa_scandir_patterns(h, scan_mode, pattern, &count, &entries, pattern_flag);
  pfa_free_pro_file(&h);
  if (status != PFA_E_NO_ERROR) return 0;
  if (*array == nullptr) *array = static_cast<char16_t**>(xar_alloc_global(0, sizeof(char16_t*), 20));
  // Out of memory the names this call added are taken out again: a list
  // with names missing would pass for the whole directory.
  const int32_t start = xar_count(array);
  bool complete = *array != nullptr;
  for (int32_t i = 0; i < count && complete; ++i) {
    char16_t name[PFA_NAME_SIZE] = {};
    pfa_get_file_wname(entries[i], name_flags, name);
    char16_t* copy = pro_wcsdup(name);
    if (copy == nullptr || xar_append(array, 1, &copy) == nullptr) {
      memmgr_freemem(copy);
      complete = false;
    }
  }
  if (!complete) {
    if (*array != nullptr) xar_remove_free_items(array, start, xar_count(array) - start);
    count = 0;
  }
  // Without PFA_SCAN_CALLER_OWNS the entries belong to the scan pool, which
  // the next scan recycles.
  if ((scan_mode & PFA_SCAN_CALLER_OWNS) != 0) pfa_free_handle_list(entries);
  return count;
}

extern "C" int32_t pfa_list_dir_wnames(const char16_t* dir, const char16_t* pattern, int32_t name_flags,
                                       char16_t*** array) {
  return pfa_list_dir_wnames_low(dir, pattern, name_flags, 2, array, 1);
}
