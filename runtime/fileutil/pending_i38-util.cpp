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
extern "C" int32_t remove_dir_delim(char* path, int32_t keep_root) {
  if (path == nullptr) return 0;
  const size_t n = strlen(path);
  if (n == 0 || (path[n - 1] != '\\' && path[n - 1] != '/')) return 0;
  if (keep_root != 0 && (n == 1 || path[n - 2] == '\\' || path[n - 2] == '/' || path[n - 2] == ':')) return 0;
  path[n - 1] = '\0';
  return 1;
}

// least stand-in until its owner lands
extern "C" int32_t pro_cat_full_path_name(const char16_t* host, const char16_t* device, const char16_t* directory,
                                          const char16_t* name, int32_t version, char16_t* out) {
  if (out == nullptr) return 0;
  out[0] = u'\0';
  if ((host != nullptr && host[0] != u'\0') || (device != nullptr && device[0] != u'\0') || version != 0) return 0;
  const size_t d = directory != nullptr ? pro_wcslen(directory) : 0;
  const size_t n = name != nullptr ? pro_wcslen(name) : 0;
  if (d + n + 1 >= 260) return 0;
  if (d > 0) pro_wcscpy(out, directory);
  if (d > 0 && directory[d - 1] != u'\\' && directory[d - 1] != u'/') pro_wcscat(out, u"\\");
  if (n > 0) pro_wcscat(out, name);
  return 1;
}

// least stand-in until its owner lands
extern "C" int32_t split_dir_name_ext_w(const char16_t* path, char16_t* directory, char16_t* name,
                                        char16_t* extension) {
  const char16_t* last = path != nullptr ? pro_wcsrchr(path, u'\\') : nullptr;
  const char16_t* file = last != nullptr ? last + 1 : path;
  if (directory != nullptr) {
    directory[0] = u'\0';
    if (last != nullptr) pro_wcsncat(directory, path, static_cast<size_t>(last - path + 1));
  }
  const char16_t* point = file != nullptr && file[0] != u'\0' ? pro_wcschr(file + 1, u'.') : nullptr;
  if (name != nullptr) {
    name[0] = u'\0';
    if (file != nullptr) pro_wcsncat(name, file, point != nullptr ? static_cast<size_t>(point - file) : 260);
  }
  if (extension != nullptr) {
    extension[0] = u'\0';
    if (point != nullptr) pro_wcscpy(extension, point);
  }
  return 0;
}

// least stand-in until its owner lands
extern "C" int32_t file_access_any_case_w(const char16_t* name, int32_t mode) {
  char narrow[PFA_NAME_SIZE];
  if (!narrow_name(name, narrow)) return -1;
  return btk_access(narrow, mode) == 0 ? 0 : -1;
}

// least stand-in until its owner lands
extern "C" FILE* file_fopen_any_case_w(const char16_t* name, const char* mode) {
  char narrow[PFA_NAME_SIZE];
  if (!narrow_name(name, narrow) || mode == nullptr) return nullptr;
  return btk_fopen(narrow, mode);
}

// least stand-in until its owner lands
extern "C" pfa* pfa_new_from_wname(const char16_t* name) {
  char narrow[PFA_NAME_SIZE];
  return narrow_name(name, narrow) ? parsed(nullptr, narrow) : nullptr;
}

// least stand-in until its owner lands
extern "C" pfa* pfa_new_dir_from_name(const char* name) {
  if (name == nullptr) return nullptr;
  const size_t n = strlen(name);
  if (n + 2 > PFA_NAME_SIZE) return nullptr;
  char dir[PFA_NAME_SIZE];
  memcpy(dir, name, n + 1);
  if (n == 0 || (name[n - 1] != '\\' && name[n - 1] != '/')) memcpy(dir + n, "/", 2);
  pfa* h = parsed(nullptr, dir);
  if (h != nullptr) pfa_put_obj_type(h, PFA_OBJ_DIR);
  return h;
}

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
extern "C" int32_t pfa_access_low(pfa* h, int32_t mode, int32_t /*case_rule*/) {
  return pfa_is_valid(h) ? pfa_access(h, mode) : 0;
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
