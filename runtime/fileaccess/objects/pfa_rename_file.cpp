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

// The new name's own files: PFA_E_EXIST when it has any version or the
// plain file, PFA_E_NO_ACCESS when its folder cannot be listed, else 0.
// Renaming a history onto them would replace some and leave a newer one
// above the renamed versions as the latest.
int32_t new_name_is_free(pfa* h, const char* new_name) {
  pfa* probe = nullptr;
  if (pfa_alloc_pro_file(&probe) != PFA_E_NO_ERROR) return PFA_E_OUT_OF_MEMORY;
  pfa_copy_pro_file(h, probe);
  int32_t status = pfa_set_base_name(probe, new_name);
  if (status == PFA_E_NO_ERROR) {
    int32_t* list = nullptr;
    const int32_t count = pfa_get_versions(probe, &list);
    xar_free(&list);
    status = count < 0 ? PFA_E_NO_ACCESS : count > 0 ? PFA_E_EXIST : PFA_E_NO_ERROR;
  }
  pfa_free_pro_file(&probe);
  return status;
}

// Every version under the new name, in listing order. A failure stops the
// walk and is returned: the versions renamed before it are under the new
// name, the failing one and the rest under the old one.
int32_t rename_every_version(pfa* h, const char* new_name) {
  int32_t* list = nullptr;
  const int32_t count = pfa_get_versions(h, &list);
  // Nothing to rename: a folder that cannot be listed, or no version at
  // all. The handle keeps its name.
  if (count <= 0) {
    xar_free(&list);
    return count < 0 ? PFA_E_NO_ACCESS : PFA_E_NOT_FOUND;
  }
  int32_t status = new_name_is_free(h, new_name);
  if (status != PFA_E_NO_ERROR) {
    xar_free(&list);
    return status;
  }
  const int32_t own = h->version;
  h->version = 0;
  char stem[PFA_NAME_SIZE + 8], renamed[PFA_NAME_SIZE + 8], old_name[PFA_NAME_SIZE + 16];
  status = pfa_get_full_name(h, stem);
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

// The handle's latest version renamed to the next free version of the new
// name, which pfa_resolve_version gives with its limit (6 past the last
// version, 7 when the folder cannot be listed). The location's rename
// replaces what it finds, so a version that appeared since the listing is
// refused (12). On any failure the handle keeps its name.
int32_t rename_to_next(pfa* h, const char* new_name) {
  char old_name[PFA_NAME_SIZE + 8], renamed[PFA_NAME_SIZE + 8], old_base[PFA_NAME_SIZE + 8];
  if (pfa_get_full_name(h, old_name) != PFA_E_NO_ERROR || pfa_get_base_name(h, old_base) != PFA_E_NO_ERROR)
    return PFA_E_NOT_VALID;
  const int32_t own = h->version;
  int32_t status = pfa_set_base_name(h, new_name);
  if (status != PFA_E_NO_ERROR) return status;
  int32_t next = 0;
  status = pfa_resolve_version(h, 2, &next);
  if (status == PFA_E_NO_ERROR) status = pfa_put_version(h, next);
  if (status == PFA_E_NO_ERROR && pfa_get_full_name(h, renamed) != PFA_E_NO_ERROR) status = PFA_E_NOT_VALID;
  if (status == PFA_E_NO_ERROR && pfa_access(h, 0) == 1) status = PFA_E_EXIST;
  if (status == PFA_E_NO_ERROR) status = rename_names(h, old_name, renamed);
  if (status != PFA_E_NO_ERROR) {
    pfa_set_base_name(h, old_base);
    h->version = own;
  }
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
    case 2: return rename_to_next(h, new_name);
    case 3: return rename_every_version(h, new_name);
    default: return PFA_E_INVALID_INPUT;
  }
}
