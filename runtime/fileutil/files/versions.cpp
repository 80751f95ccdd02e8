// The highest version and the list of all versions of a file name, and
// whether a name carries a version.
#include <string.h>

#include "binding/startup/report_state/run_modes.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/versions/name_split.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/memory/sort/sort.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/files/versions.h"

namespace {

constexpr int32_t kLatest = 1;
constexpr int32_t kNext = 2;
constexpr int32_t kVersionDebugMode = 9998;

// The version pfa_resolve_version gives a narrow name under the mode; 0
// when the name gives no handle (nothing of it can exist).
int32_t resolve_by_name(const char* narrow, int32_t mode, int32_t* version) {
  pfa* h = pfa_new_from_name(narrow);
  if (h == nullptr) return PFA_E_NOT_FOUND;
  const int32_t status = pfa_resolve_version(h, mode, version);
  pfa_free_pro_file(&h);
  return status;
}

}  // namespace

extern "C" int32_t pro_get_highest_version_low(const char16_t* name, pfa* dir, int32_t number) {
  if (name == nullptr) return 0;
  if (is_debug_mode_on(kVersionDebugMode)) pro_printf("pro_get_highest_version_low(%ws)\n", name);
  char narrow[FILEUTIL_NARROW_NAME_BYTES];
  // A name whose narrow form does not fit the working copy does not parse.
  if (pro_wcs_to_mbs_buf(name, narrow, sizeof narrow) != PRO_WCS_BUF_DONE) return 0;
  int32_t version = 0, status;
  if (dir != nullptr) {
    status = pfa_find_version_in_dir(dir, narrow, kLatest, &version, number, 1);
  } else {
    status = resolve_by_name(narrow, kLatest, &version);
  }
  // No file of the name is "no version"; a folder that cannot be listed
  // (or another failure) is not, or a writer would take version 1 over
  // versions it cannot see.
  if (status == PFA_E_NOT_FOUND) return 0;
  if (status != PFA_E_NO_ERROR) return PRO_VERSION_UNKNOWN;
  // Only the plain name: an unversioned file counts as version 1.
  return version == 0 ? 1 : version;
}

extern "C" int32_t pro_get_highest_version(const char16_t* name) {
  return pro_get_highest_version_low(name, nullptr, -2);
}

extern "C" int32_t pro_get_next_version(const char16_t* name) {
  if (name == nullptr) return PRO_VERSION_UNKNOWN;
  char narrow[FILEUTIL_NARROW_NAME_BYTES];
  if (pro_wcs_to_mbs_buf(name, narrow, sizeof narrow) != PRO_WCS_BUF_DONE) return PRO_VERSION_UNKNOWN;
  int32_t version = 0;
  return resolve_by_name(narrow, kNext, &version) == PFA_E_NO_ERROR ? version : PRO_VERSION_UNKNOWN;
}

extern "C" int32_t pro_get_highest_version_mb(const char* name) {
  if (name == nullptr) return 0;
  char16_t wide[FILEUTIL_NARROW_NAME_BYTES];
  if (strlen(name) >= FILEUTIL_NARROW_NAME_BYTES || pro_str_to_wstr(wide, name) == nullptr) return 0;
  return pro_get_highest_version(wide);
}

extern "C" int32_t pro_get_all_versions(const char16_t* name, int16_t** versions) {
  if (versions == nullptr) return 0;
  *versions = nullptr;
  if (name == nullptr) return 0;
  if (is_debug_mode_on(kVersionDebugMode)) pro_printf("pro_get_all_versions(%ws)\n", name);
  char narrow[FILEUTIL_NARROW_NAME_BYTES];
  if (pro_wcs_to_mbs_buf(name, narrow, sizeof narrow) != PRO_WCS_BUF_DONE) return 0;
  pfa* h = nullptr;
  if (pfa_alloc_pro_file(&h) != 0 || h == nullptr) return 0;
  pfa_parse_to_pro_file(h, narrow);
  int32_t* list = nullptr;
  const int32_t count = pfa_get_versions(h, &list);
  pfa_free_pro_file(&h);
  if (count <= 0) {
    if (list != nullptr) xar_free(&list);
    return count;
  }
  shell_sort_ints(list, count);
  int16_t* out = static_cast<int16_t*>(xar_alloc_global(count, sizeof(int16_t), 2));
  if (out == nullptr) {
    xar_free(&list);
    return 0;
  }
  // The plain name is version 1; a name present plain and as version 1
  // lists 1 twice.
  for (int32_t i = 0; i < count; i++) out[i] = static_cast<int16_t>(list[i] == 0 ? 1 : list[i]);
  xar_free(&list);
  *versions = out;
  return count;
}

extern "C" int32_t pro_spg_has_version(const char16_t* name) {
  char16_t version[FILEUTIL_MODEL_UNITS] = u"";
  split_filename_w(name, nullptr, nullptr, nullptr, version);
  return version[0] != u'\0' ? 1 : 0;
}
