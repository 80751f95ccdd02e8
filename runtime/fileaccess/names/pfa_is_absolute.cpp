// Whether a handle's name is absolute: it has a host, a device that is not
// a drive-relative one ("d:x"), no path index, or a path that begins with
// '/'.
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/handle/pfa_handle.h"
#include "runtime/fileaccess/names/pfa_names.h"

extern "C" int32_t pfa_is_absolute(pfa* h) {
  if (!pfa_is_valid(h) || h->loc_type == 0) return 0;
  int32_t host = -1, device = -1, path = -1;
  pfa_location_indexes(h, &host, &device, &path);
  if (host >= 0 && pfa_has_component(h, host)) return 1;
  if (device >= 0 && pfa_has_component(h, device)) return pfafs_is_drive_relative(h) ? 0 : 1;
  if (path < 0) return 1;
  char first = 0;
  return pfa_component_first_char(h, path, &first) == PFA_E_NO_ERROR && first == '/' ? 1 : 0;
}
