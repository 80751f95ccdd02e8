// pfa_chdir: the process's drive and directory changed to a directory
// handle, and the current-directory handle filled from it.
#include <ctype.h>
#include <string.h>

#include "emu/crt/crt_io.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/names/pfa_cur_dir_internal.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winos/pfafs_os.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

// Moves the process to the directory of a handle. pfa_chdir settles the target, checks it, changes
// the process, and only then records the handle as current, so a failed change leaves the recorded
// directory alone. On PfaStdFilesystem the drive is compared with that of the recorded handle, not
// with the process itself.
bool change_drive(const char* device) {
  return pfafs_drive_number(device[0]) > 0 && _chdrive(pfafs_drive_number(device[0])) == 0;
}

bool same_device(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The file system: the drive first when it differs, then the directory;
// a failed directory change goes back to the old drive.
bool change_on_file_system(pfa* dir, const char* location) {
  char old_device[32] = {};
  pfa* current = pfa_cur_dir_handle();
  // An unreadable old device counts as empty: any device in the target then differs, and there is
  // no drive to return to.
  if (!pfa_is_valid(current) || pfa_get_device(current, old_device) != PFA_E_NO_ERROR) old_device[0] = '\0';
  char device[32] = {};
  char text[PFA_NAME_SIZE] = {};
  bool drive_changed = false;
  bool path_read = true;
  if (pfa_get_device(dir, device) == PFA_E_NO_ERROR && device[0] != '\0' && !same_device(device, old_device)) {
    if (!change_drive(device)) return false;
    drive_changed = true;
    // With the drive already switched, the directory without host or device is enough.
    path_read = pfa_get_dos_path(dir, text) == PFA_E_NO_ERROR;
  } else {
    strcpy(text, location);
  }
  // Without directory text the drive switch alone counts as the change.
  if (!path_read || text[0] == '\0') return true;
  if (pfafs_set_current_directory_w(text)) return true;
  if (drive_changed && old_device[0] != '\0') change_drive(old_device);
  return false;
}

}  // namespace

extern "C" int32_t pfa_chdir(pfa* dir) {
  // Redirection comes first so that the checks below apply to the handle really used.
  dir = pfa_chdir_target(dir);
  if (!pfa_is_valid(dir) || !pfa_is_dir(dir) || !pfa_can_be_cur_dir(dir)) return PFA_E_NOT_VALID;
  if (!pfa_is_on_local_host(dir)) return PFA_E_NO_ACCESS;
  char location[PFA_NAME_SIZE] = {};
  if (pfa_get_location_string(dir, location, nullptr) != PFA_E_NO_ERROR) return PFA_E_INVALID_NAME;
  const bool changed = dir->loc_type == PfaStdFilesystem ? change_on_file_system(dir, location)
                                                         : pfafs_set_current_directory_w(location) != 0;
  if (!changed) return PFA_E_ERROR;
  pfa_set_cur_dir_handle(dir);
  return PFA_E_NO_ERROR;
}
