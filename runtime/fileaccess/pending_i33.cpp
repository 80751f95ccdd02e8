// Least stand-ins until their owner lands.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/fileattr.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/pending_i33.h"
#include "runtime/fileaccess/pfa_loc.h"
#include "runtime/fileaccess/pfafs_os.h"
#include "runtime/fileaccess/pfafs_props.h"
#include "runtime/fileaccess/pfa_accessors.h"
#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_parse.h"

// Least stand-in until its owner lands: a copy of the handle, made the
// directory that holds the file.
extern "C" pfa* pfa_new_containing_dir(pfa* h) {
  pfa* copy = pfa_duplicate(h);
  if (copy == nullptr || copy->obj_type == PFA_OBJ_DIR) return copy;
  if (pfa_set_base_name(copy, "") != 0 || pfa_set_extension(copy, "") != 0 || pfa_put_version(copy, 0) != 0 ||
      pfa_put_obj_type(copy, PFA_OBJ_DIR) != 0)
    pfa_free_pro_file(&copy);
  return copy;
}

// Least stand-in until its owner lands: the network root and a server
// that exists under it can be enumerated.
extern "C" int32_t pfafs_net_enum_possible(const char* text) {
  char16_t wide[PFA_NAME_SIZE + 8];
  if (text == nullptr || strlen(text) >= PFA_NAME_SIZE || btk_str_to_wstr(wide, text) == nullptr) return 0;
  const DWORD attributes = GetFileAttributesW(wide);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
}

// Least stand-in until its owner lands: the directory of the handle's name.
extern "C" int32_t pfafs_make_dir(pfa* h) {
  char name[PFA_NAME_SIZE + 8];
  if (pfafs_os_name(h, name) != PFA_E_NO_ERROR) return PFA_E_INVALID_NAME;
  return pfafs_create_directory_w(name, nullptr);
}

// Least stand-in until its owner lands.
extern "C" int32_t pfafs_remove_dir(pfa* h) {
  char name[PFA_NAME_SIZE + 8];
  if (pfafs_os_name(h, name) != PFA_E_NO_ERROR) return PFA_E_ERROR;
  return name[0] == '\0' ? 0 : pfafs_remove_directory_w(name);
}

// Least stand-in until its owner lands: both names without their trailing
// separator.
extern "C" int32_t pfafs_move_dir(pfa* h, pfa* target) {
  char from[PFA_NAME_SIZE + 8], to[PFA_NAME_SIZE + 8];
  if (pfafs_os_name(h, from) != PFA_E_NO_ERROR || pfafs_os_name(target, to) != PFA_E_NO_ERROR) return PFA_E_ERROR;
  for (char* name : {from, to}) {
    const size_t n = strlen(name);
    if (n > 1 && (name[n - 1] == '\\' || name[n - 1] == '/')) name[n - 1] = '\0';
  }
  return pfafs_move_file_w(from, to, 0);
}

// Least stand-in until its owner lands.
extern "C" int32_t pfafs_rename_file(pfa*, void* old_name, void* new_name) {
  return pfafs_move_file_w(static_cast<const char*>(old_name), static_cast<const char*>(new_name), 1);
}

// Least stand-in until its owner lands.
extern "C" int32_t pfafs_delete_file(pfa* h) {
  char name[PFA_NAME_SIZE + 8];
  if (pfafs_os_name(h, name) != PFA_E_NO_ERROR) return PFA_E_INVALID_NAME;
  return pfafs_delete_file_w(name);
}

// Least stand-in until its owner lands: the first of 1024 candidates of
// btk_tempnam that does not exist, lower-cased, with the extension.
extern "C" int32_t pro_temp_name(const char* directory, const char* prefix, const char* extension, char* out) {
  if (out == nullptr) return 0;
  for (int32_t i = 0; i < 1024; i++) {
    char* made = btk_tempnam(directory, prefix);
    if (made == nullptr) continue;
    const size_t n = strlen(made);
    const size_t e = extension != nullptr ? strlen(extension) : 0;
    if (n + e < PFA_NAME_SIZE) {
      // The name is lower-cased, the directory the caller gave kept as it is.
      const char* sep = strrchr(made, '\\');
      const char* slash = strrchr(made, '/');
      if (slash != nullptr && (sep == nullptr || slash > sep)) sep = slash;
      const size_t from = sep != nullptr ? static_cast<size_t>(sep - made) + 1 : 0;
      for (size_t k = 0; k < n; k++)
        out[k] = k >= from && made[k] >= 'A' && made[k] <= 'Z' ? static_cast<char>(made[k] - 'A' + 'a') : made[k];
      memcpy(out + n, extension != nullptr ? extension : "", e + 1);
    }
    free(made);
    if (n + e < PFA_NAME_SIZE && btk_access(out, 0) != 0) return 1;
  }
  return 0;
}
