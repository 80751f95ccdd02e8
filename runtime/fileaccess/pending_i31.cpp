// Least stand-in until its owner lands: one pattern, matched on the
// entry's base name and extension, no sort, no versions.
#include "runtime/fileaccess/pending_i31.h"

#include "runtime/fileaccess/pfa_accessors.h"
#include "runtime/fileaccess/pfa_open.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_match.h"

// Lists a directory by opening it, reading one entry at a time into a fresh handle and keeping
// those whose base name and extension match, ignoring case. A null pattern keeps every entry read.
// The first status other than PFA_E_NO_ERROR ends the scan, and the directory is closed before the
// count is returned.
extern "C" int32_t pfa_scandir_patterns(pfa* dir, int32_t /*flags*/, const char16_t* patterns, int32_t* count,
                                        pfa*** array, int32_t /*version_mode*/) {
  if (count == nullptr || array == nullptr) return PFA_E_INVALID_INPUT;
  *count = 0;
  *array = nullptr;
  int32_t status = pfa_open_dir(dir);
  if (status != PFA_E_NO_ERROR) return status;
  *array = static_cast<pfa**>(xar_alloc_global(0, sizeof(pfa*), 20));
  pfa* entry = nullptr;
  while (pfa_alloc_pro_file(&entry) == PFA_E_NO_ERROR && pfa_dir_read_next(dir, entry) == PFA_E_NO_ERROR) {
    char16_t name[PFA_NAME_SIZE] = {};
    pfa_get_file_wname(entry, PFA_NAME_BASE | PFA_NAME_EXT, name);
    if (patterns == nullptr || pro_wcs_star_match(patterns, name, PRO_STAR_MATCH_FOLD_CASE)) {
      xar_append(array, 1, &entry);
      // The array holds this handle now, so the free after the loop must not see it.
      entry = nullptr;
    } else {
      pfa_free_pro_file(&entry);
    }
  }
  if (entry != nullptr) pfa_free_pro_file(&entry);
  pfa_close(dir);
  *count = xar_count(array);
  return PFA_E_NO_ERROR;
}
