// Parents of names at a root: a drive's parent is the drive list, a share's
// parent its server, a server's parent the network root "//"; the drive
// list and the network root have none.
#include <string_view>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winfs/pfafs_fold.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// A path other than "" or "/" is below a root.
bool below_root(const pfa* h) {
  const std::string_view path = pfafs_component(h, PFA_COMP_LOC3);
  return path.size() > 1 || (path.size() == 1 && path != "/");
}

}  // namespace

extern "C" int32_t pfafs_make_parent(pfa* h, pfa* parent) {
  if (!pfa_is_valid(h) || !pfa_is_valid(parent)) return PFA_E_NOT_VALID;
  if (below_root(h)) return 1;
  if (pfafs_is_drive_list(pfafs_component(h, PFA_COMP_LOC2)) || !pfafs_component(h, PFA_COMP_LOC1).empty())
    return PFA_E_ROOT_DIR;
  pfa* target = parent;
  if (pfa_recycle_pro_file(&target) != PFA_E_NO_ERROR) return PFA_E_ROOT_DIR;
  target->loc_type = PfaStdFilesystem;
  if (pfa_set_device(target, "/") != PFA_E_NO_ERROR) return PFA_E_ROOT_DIR;
  return pfa_put_obj_type(target, PFA_OBJ_DIR);
}

extern "C" int32_t pfaunc_make_parent(pfa* h, pfa* parent) {
  if (!pfa_is_valid(h) || !pfa_is_valid(parent)) return PFA_E_NOT_VALID;
  if (h != parent && pfa_copy_pro_file(h, parent) != PFA_E_NO_ERROR) return PFA_E_NOT_VALID;
  if (below_root(h)) return 1;
  if (pfafs_component(parent, PFA_COMP_LOC2).empty()) {
    if (pfafs_component(parent, PFA_COMP_LOC1).size() > 2) return pfa_set_host(parent, "//");
    return PFA_E_ROOT_DIR;
  }
  if (pfa_set_device(parent, "") != PFA_E_NO_ERROR) return PFA_E_ROOT_DIR;
  return pfa_set_path(parent, "");
}

extern "C" int32_t pfaunc_disallows_cdx(pfa* h) {
  return pfa_is_valid(h) && !pfafs_component(h, PFA_COMP_LOC3).empty() ? 1 : 0;
}
