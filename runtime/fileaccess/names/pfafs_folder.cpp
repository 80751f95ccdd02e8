// Whether a file-system or UNC handle names an existing folder, asked of
// the disk by the name's attributes.
#include <string.h>

#include "runtime/fileaccess/handle/pfa_components.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/names/pfa_names.h"
#include "runtime/text/pro_string_list.h"
#include "emu/win32/files/fileattr.h"
#include "emu/win32/core/types.h"

namespace {

// The name's parts without the host: device, path, base name, extension
// and version.
constexpr int32_t kOsNameParts = PFA_NAME_DEVICE | PFA_NAME_PATH | PFA_NAME_BASE | PFA_NAME_EXT | PFA_NAME_VERSION;

// 1 when the name is an existing directory; one trailing delimiter is
// ignored, except after a drive letter, where it is the root.
bool is_directory_name(char* name) {
  size_t n = strlen(name);
  if (n > 1 && (name[n - 1] == '\\' || name[n - 1] == '/') && !(n == 3 && name[1] == ':')) name[n - 1] = '\0';
  // Converted on the stack: a name that could not be asked for want of
  // memory would be taken for a file.
  char16_t wide[PFA_NAME_SIZE];
  if (pro_str_to_wcs_bounded(name, PFA_NAME_SIZE, wide) != 0) return false;
  const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(wide));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

extern "C" int32_t pfafs_is_folder(pfa* h) {
  char name[PFA_NAME_SIZE];
  if (pfa_get_file_name_mixed_case(h, kOsNameParts, name, pfa_case_rule(h)) != PFA_E_NO_ERROR || name[0] == '\0')
    return 0;
  return is_directory_name(name) ? PFA_E_EXIST : 0;
}

extern "C" int32_t pfaunc_is_folder(pfa* h) {
  char name[PFA_NAME_SIZE];
  if (pfa_get_full_name(h, name) != PFA_E_NO_ERROR) return 0;
  if (strcmp(name, "\\\\") == 0) return PFA_E_EXIST;
  // A server without a share is a folder when its shares can be listed.
  // No network enumeration is open to this layer yet, so the server's name
  // is asked of the disk like a share's: a network that answers only for
  // shares reports no server folder.
  return is_directory_name(name) ? PFA_E_EXIST : 0;
}
