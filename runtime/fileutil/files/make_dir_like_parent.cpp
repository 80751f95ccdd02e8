// Making a directory that takes over its parent's permission bits, owner
// and group, with the parent made writable for the time of the call when
// asked.
#include "runtime/fileaccess/objects/pfa_ops.h"
#include "runtime/fileaccess/names/pfa_props.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/files/file_ops.h"

namespace {

constexpr int32_t kNameBytes = 272;
constexpr int32_t kDelimLimit = 260;
constexpr int32_t kPermissionBits = 0x1FF;
constexpr int32_t kOwnerWrite = 0x80;
constexpr int32_t kOwnerBytes = 64;

}  // namespace

extern "C" int32_t make_dir_like_parent(const char16_t* directory, int32_t force) {
  if (directory == nullptr) return 0;
  char name[kNameBytes];
  if (pro_wcs_to_mbs_buf(directory, name, kNameBytes) != PRO_WCS_BUF_DONE) return 0;
  add_dir_delim(name, kDelimLimit, '\\', 0);
  pfa* h = pfa_new_from_name(name);
  if (h == nullptr) return 0;
  pfa* parent = nullptr;
  if (pfa_alloc_pro_file(&parent) != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&h);
    return 0;
  }

  // At a root there is no parent to copy from.
  const bool has_parent = pfa_get_parent_dir(h, parent) != PFA_E_ROOT_DIR;
  int32_t mode = 0;
  char owner[kOwnerBytes] = "";
  char group[kOwnerBytes] = "";
  char second_owner[kOwnerBytes] = "";
  bool parent_opened = false;
  if (has_parent) {
    if (pfa_get_mode(parent, &mode) != PFA_E_NO_ERROR) {
      pfa_free_pro_file(&parent);
      pfa_free_pro_file(&h);
      return 0;
    }
    mode &= kPermissionBits;
    pfa_get_file_owners(parent, owner, group, second_owner);
    if (force != 0 && (mode & kOwnerWrite) == 0) parent_opened = pfa_chmod(parent, mode | kOwnerWrite) == 0;
  }

  int32_t result = pfa_make_dir(h) == PFA_E_NO_ERROR ? 1 : 0;
  if (result == 1 && has_parent) {
    if (pfa_set_file_owners(h, owner, group) != PFA_E_NO_ERROR) result = -1;
    // A link put at the new name since keeps the mode of what it points at.
    h->flags |= PFA_FLAG_NO_LINK;
    pfa_chmod(h, mode);
    h->flags &= ~PFA_FLAG_NO_LINK;
  }
  // Whether the directory was made or not, the parent gets its bits back.
  if (parent_opened) pfa_chmod(parent, mode);
  pfa_free_pro_file(&parent);
  pfa_free_pro_file(&h);
  return result;
}
