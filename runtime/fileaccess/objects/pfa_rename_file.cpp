// Renaming a file by version: plainly, its latest version, to the next free
// version of the new name, or every version at once.
#include <stdio.h>
#include <string.h>

#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/versions/pfa_version.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/text/pro_strutil.h"
#include "runtime/fileutil/obj_type.h"

namespace {

int32_t rename_names(pfa* h, const char* old_name, const char* new_name) {
  return pfaloc_call_FPP(h, PfaRenameFile, const_cast<char*>(old_name), const_cast<char*>(new_name));
}

// Renames the handle's file (its own version) to the new base name.
int32_t rename_plain(pfa* h, const char* new_name) {
  char old_name[PFA_NAME_SIZE + 8], renamed[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(h, old_name) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  // A directory renames its last element: it becomes its own parent's entry.
  if (h->obj_type == PFA_OBJ_DIR) {
    const int32_t status = pfa_dir_to_file_name(h, PFA_OBJ_DIR);
    if (status != PFA_E_NO_ERROR) return status;
  }
  int32_t status = pfa_set_base_name(h, new_name);
  if (status == PFA_E_NO_ERROR) status = pfa_get_full_name(h, renamed);
  if (status != PFA_E_NO_ERROR) return status;
  return rename_names(h, old_name, renamed);
}

int32_t rename_every_version(pfa* h, const char* new_name) {
  int32_t* list = nullptr;
  const int32_t count = pfa_get_versions(h, &list);
  // Nothing to rename: a folder that cannot be listed, or no version at
  // all. The handle keeps its name.
  if (count <= 0) {
    xar_free(&list);
    return count < 0 ? PFA_E_NO_ACCESS : PFA_E_NOT_FOUND;
  }
  const int32_t own = h->version;
  h->version = 0;
  char stem[PFA_NAME_SIZE + 8], renamed[PFA_NAME_SIZE + 8], old_name[PFA_NAME_SIZE + 16];
  int32_t status = pfa_get_full_name(h, stem);
  if (status == PFA_E_NO_ERROR) status = pfa_set_base_name(h, new_name);
  for (int32_t i = 0; i < count && status == PFA_E_NO_ERROR; i++) {
    h->version = list[i];
    if (pfa_get_full_name(h, renamed) != PFA_E_NO_ERROR) {
      status = PFA_E_NOT_VALID;
      break;
    }
    if (list[i] == 0)
      snprintf(old_name, sizeof old_name, "%s", stem);
    else
      snprintf(old_name, sizeof old_name, "%s.%d", stem, list[i]);
    status = rename_names(h, old_name, renamed);
  }
  xar_free(&list);
  h->version = own;
  return status;
}

}  // namespace

extern "C" int32_t pfa_rename_file(pfa* h, const char* new_name, int32_t mode) {
  if (!pfa_is_valid(h) || new_name == nullptr) return PFA_E_NOT_VALID;
  const int32_t length = static_cast<int32_t>(strlen(new_name));
  if (length >= 32 && length >= obj_type_name_max(h->obj_type)) return PFA_E_INVALID_NAME;
  if (obj_type_is_foreign(h->obj_type) == 0 && pro_name_has_bad_char(new_name) != 0) return PFA_E_INVALID_NAME;
  switch (mode) {
    case 0: return rename_plain(h, new_name);
    case 1: {
      int32_t latest = 0;
      const int32_t status = pfa_resolve_version(h, 1, &latest);
      if (status != PFA_E_NO_ERROR) return status;
      pfa_put_version(h, latest);
      return rename_plain(h, new_name);
    }
    case 2: {
      char old_name[PFA_NAME_SIZE + 8], renamed[PFA_NAME_SIZE + 8];
      if (pfa_get_full_name(h, old_name) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
      int32_t status = pfa_set_base_name(h, new_name);
      if (status != PFA_E_NO_ERROR) return status;
      int32_t latest = 0;
      status = pfa_resolve_version(h, 1, &latest);
      pfa_put_version(h, status == PFA_E_NOT_FOUND ? 1 : latest + 1);
      if (pfa_get_full_name(h, renamed) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
      return rename_names(h, old_name, renamed);
    }
    case 3: return rename_every_version(h, new_name);
    default: return PFA_E_INVALID_INPUT;
  }
}
