// Least stand-ins until their owners land.
#include "runtime/fileutil/pending_i38-util.h"

#include <string.h>

#include <initializer_list>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_io.h"
#include "emu/win32/win32.h"
#include "runtime/fileaccess/pfa_accessors.h"
#include "runtime/fileaccess/pfa_components.h"
#include "runtime/fileaccess/pfa_parse.h"
#include "runtime/text/pro_wstring.h"

namespace {

bool narrow_name(const char16_t* name, char* out) {
  return name != nullptr && pro_wcs_to_mbs_buf(name, out, PFA_NAME_SIZE) == PRO_WCS_BUF_DONE;
}

pfa* parsed(pfa* reference, const char* name) {
  pfa* h = nullptr;
  if (name == nullptr || name[0] == '\0' || pfa_alloc_pro_file(&h) != PFA_E_NO_ERROR) return nullptr;
  if (pfa_parse_relative_to(h, reference, name, PFA_PARSE_ASK_FOLDER) != PFA_E_NO_ERROR) pfa_free_pro_file(&h);
  return h;
}

bool full_name(pfa* h, char* out) { return pfa_is_valid(h) && pfa_get_full_name(h, out) == PFA_E_NO_ERROR; }

}  // namespace

// least stand-in until its owner lands
extern "C" pfa* pfa_new_dir_from_wname(const char16_t* name) {
  char narrow[PFA_NAME_SIZE];
  return narrow_name(name, narrow) ? pfa_new_dir_from_name(narrow) : nullptr;
}

// least stand-in until its owner lands
extern "C" pfa* pfa_new_relative_wname(pfa* directory, const char16_t* name) {
  char narrow[PFA_NAME_SIZE];
  return narrow_name(name, narrow) ? parsed(directory, narrow) : nullptr;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_chdir(pfa* h) {
  char name[PFA_NAME_SIZE];
  if (!pfa_is_dir(h) || !full_name(h, name)) return PFA_E_NOT_VALID;
  return SetCurrentDirectoryA(name) ? PFA_E_NO_ERROR : PFA_E_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_get_mode(pfa* h, int32_t* mode) {
  char name[PFA_NAME_SIZE];
  struct _stat64i32 status;
  if (mode == nullptr || !full_name(h, name)) return PFA_E_NOT_VALID;
  if (btk_stat(name, &status) != 0) return PFA_E_NO_ACCESS;
  *mode = status.st_mode;
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_chmod(pfa* h, int32_t mode) {
  char name[PFA_NAME_SIZE];
  if (!full_name(h, name)) return PFA_E_NOT_VALID;
  return _chmod(name, mode) == 0 ? PFA_E_NO_ERROR : PFA_E_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_get_file_owners(pfa* h, char* owner, char* group, char* second_owner) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  for (char* out : {owner, group, second_owner})
    if (out != nullptr) out[0] = '\0';
  return PFA_E_NO_ERROR;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_set_file_owners(pfa* h, const char* /*owner*/, const char* /*group*/) {
  return pfa_is_valid(h) ? PFA_E_NO_ERROR : PFA_E_NOT_VALID;
}

// least stand-in until its owner lands
extern "C" int32_t pfa_make_dir(pfa* h) {
  if (!pfa_is_valid(h)) return PFA_E_NOT_VALID;
  if (h->obj_type != PFA_OBJ_DIR) return PFA_E_INVALID_INPUT;
  if (pfa_access(h, 0) != 0) return PFA_E_EXIST;
  pfa* parent = nullptr;
  if (pfa_alloc_pro_file(&parent) != PFA_E_NO_ERROR) return PFA_E_OUT_OF_MEMORY;
  int32_t status = pfa_get_parent_dir(h, parent);
  if (status == PFA_E_NO_ERROR && pfa_access(parent, 0) == 0) status = pfa_make_dir(parent);
  if (status == PFA_E_NO_ERROR && pfa_access(parent, 2) == 0) status = PFA_E_NO_ACCESS;
  pfa_free_pro_file(&parent);
  char name[PFA_NAME_SIZE];
  if (status == PFA_E_NO_ERROR && (!full_name(h, name) || !CreateDirectoryA(name, nullptr))) status = PFA_E_CANT_OPEN;
  return status;
}

// least stand-in until its owner lands
extern "C" int32_t pfafs_get_file_attributes(const char* path) {
  char16_t wide[268];
  if (path == nullptr || strlen(path) >= 268 || pro_str_to_wstr(wide, path) == nullptr) return -1;
  return static_cast<int32_t>(GetFileAttributesW(wide));
}

// least stand-in until its owner lands
extern "C" char* pfafs_tempnam(const char* directory, const char* prefix) { return btk_tempnam(directory, prefix); }
