// A replacement written beside a file takes that file's mode, owner and
// group before it is renamed over it: a private file stays private.
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/fileattr.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/names/pfafs_props.h"
#include "runtime/fileaccess/objects/pfa_ops.h"

namespace {

// The Windows name of a file on a Windows location, in UTF-16; false when
// it has none or it does not fit.
bool wide_os_name(pfa* h, char16_t* wide) {
  char name[PFA_NAME_SIZE + 8];
  return (h->loc_type == PfaStdFilesystem || h->loc_type == PfaUNC) && pfafs_os_name(h, name) == PFA_E_NO_ERROR &&
         btk_str_to_wstr(wide, name) != nullptr;
}

}  // namespace

extern "C" int32_t pfa_keep_mode(pfa* model, pfa* replacement) {
  // Only the Windows locations keep modes; elsewhere there is none to keep.
  if (model->loc_type != PfaStdFilesystem && model->loc_type != PfaUNC) return PFA_E_NO_ERROR;
  char16_t from[PFA_NAME_SIZE + 8], to[PFA_NAME_SIZE + 8];
  if (!wide_os_name(model, from) || !wide_os_name(replacement, to)) return PFA_E_NOT_VALID;
  if (emu_CopyFileModeW(from, to)) return PFA_E_NO_ERROR;
  return GetLastError() == ERROR_FILE_NOT_FOUND ? PFA_E_NO_ERROR : PFA_E_NO_ACCESS;
}
