// Drive-relative names ("d:x", resolved against drive D's own current
// directory) and the completion of a rooted name ("\x") with a drive.
#include <string.h>

#include <string_view>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileaccess/handle/pfa_loc.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/winfs/pfafs_fold.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

extern "C" int32_t pfafs_is_drive_relative(pfa* h) {
  if (!pfa_is_valid(h)) return 0;
  // The file system is known by its location-string method: a type that
  // replaced it (UNC) writes its names otherwise.
  pfa_loc_func found = nullptr;
  if (pfaloc_get_func_low(h->loc_type, PfaGetLocationString, PLM_CALL_FPPS, &found) != 1 ||
      found != reinterpret_cast<pfa_loc_func>(&pfafs_get_location_string))
    return 0;
  const std::string_view device = pfafs_component(h, PFA_COMP_LOC2);
  const std::string_view path = pfafs_component(h, PFA_COMP_LOC3);
  return !device.empty() && device[0] != '/' && (path.empty() || path[0] != '/') ? 1 : 0;
}

extern "C" int32_t pfafs_add_current_drive(char* name, pfa* reference) {
  if (name == nullptr) return 0;
  const bool separator = name[0] == '/' || name[0] == '\\';
  if (!separator || name[1] == '/' || name[1] == '\\') return 0;
  const size_t length = strnlen(name, PFA_NAME_SIZE);
  if (length >= PFA_NAME_SIZE) return 0;
  pfa* from = pfa_is_valid(reference) ? reference : pfa_get_cur_dir();
  if (!pfa_is_valid(from)) return 0;
  const int32_t index = pfaloc_call_F(from, PfaDeviceIdx);
  if (index < PFA_COMP_LOC1 || index > PFA_COMP_LOC3) return 0;
  const std::string_view device = pfafs_component(from, index);
  // The name buffer holds 260 bytes: the drive goes in front only when
  // the whole stays below that.
  if (device.empty() || device.size() + 1 + length >= PFA_NAME_SIZE) return 0;
  memmove(name + device.size() + 1, name, length + 1);
  memcpy(name, device.data(), device.size());
  name[device.size()] = ':';
  return 1;
}
