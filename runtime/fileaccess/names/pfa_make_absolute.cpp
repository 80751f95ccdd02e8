// pfa_make_absolute: a relative name resolved against the current
// directory, a drive-relative one ("d:x") against that drive's own current
// directory.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/fileaccess/winos/pfafs_os.h"

namespace {

int32_t against_drive(pfa* h) {
  char device[32] = {};
  if (pfa_get_device(h, device) != PFA_E_NO_ERROR) return PFA_E_ERROR;
  char path[PFA_NAME_SIZE] = {};
  const int32_t status = pfa_get_dos_path(h, path);
  if (status != PFA_E_NO_ERROR) return status;
  const int32_t drive = pfafs_drive_number(device[0]);
  if (drive <= 0) return PFA_E_ERROR;
  char text[PFA_NAME_SIZE] = {};
  if (btk_getdcwd(drive, text, PFA_NAME_SIZE) == nullptr) return PFA_E_ERROR;
  size_t n = strlen(text);
  if (n > 0 && text[n - 1] != '\\' && text[n - 1] != '/') {
    if (n + 1 >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
    text[n++] = '\\';
    text[n] = '\0';
  }
  // A join that does not fit is refused, never cut into another name.
  if (n + strlen(path) >= PFA_NAME_SIZE) return PFA_E_INVALID_INPUT;
  strcat(text, path);
  return pfa_set_location(h, text, PfaStdFilesystem);
}

}  // namespace

extern "C" int32_t pfa_make_absolute(pfa* h) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (pfafs_is_drive_relative(h)) return against_drive(h);
  if (pfa_is_absolute(h)) return PFA_E_NO_ERROR;
  return pfa_resolve_in_dir(pfa_get_cur_dir(), h);
}
