// Full names composed by the file access layer: a name with a new
// extension, and a file name in a directory, optionally below a relative
// path written with '%' for its delimiters.
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_parse.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/files/file_ops.h"

namespace {

constexpr int32_t kRelativeBytes = 272;

}  // namespace

extern "C" pfa* new_file_with_ext_w(const char16_t* name, const char16_t* extension) {
  pfa* h = pfa_new_from_wname(name);
  if (h == nullptr) return nullptr;
  if (extension != nullptr && extension[0] != u'\0') pfa_set_wextension(h, extension);
  pfa_put_version(h, 0);
  return h;
}

extern "C" int32_t full_name_with_ext_w(const char16_t* name, const char16_t* extension, char16_t* out) {
  if (name == nullptr || out == nullptr) return FILEUTIL_NULL_ARGUMENT;
  pfa* h = new_file_with_ext_w(name, extension);
  if (h == nullptr) return PFA_E_NOT_VALID;
  char full[PFA_NAME_SIZE] = "";
  if (pfa_get_full_name_flags(h, full, 1) != PFA_E_NO_ERROR) full[0] = '\0';
  pfa_free_pro_file(&h);
  if (pro_str_to_wstr(out, full) == nullptr) out[0] = u'\0';
  return out[0] == u'\0' ? FILEUTIL_NO_RESULT : 0;
}

namespace {

// The relative path as a directory handle resolved against dir, which it
// replaces; 0, or the result full_name_in_dir_w gives up with.
int32_t descend(pfa** dir, const char16_t* relative) {
  char text[kRelativeBytes];
  // A path that does not fit its buffer cannot be resolved; it is not cut.
  if (pro_wcs_to_mbs_buf(relative, text, kRelativeBytes) != PRO_WCS_BUF_DONE) return FILEUTIL_NO_RESULT;
  for (char* p = text; *p != '\0'; ++p)
    if (*p == '%') *p = '/';
  pfa* below = pfa_new_dir_from_name(text[0] == '/' ? text + 1 : text);
  if (below == nullptr) return FILEUTIL_NULL_ARGUMENT;
  if (pfa_make_absolute_in_dir(*dir, below, below) != PFA_E_NO_ERROR) {
    pfa_free_pro_file(&below);
    return FILEUTIL_NO_RESULT;
  }
  pfa_free_pro_file(dir);
  *dir = below;
  return 0;
}

}  // namespace

extern "C" int32_t full_name_in_dir_w(const char16_t* file_name, const char16_t* directory, const char16_t* relative,
                                      char16_t* out) {
  if (out == nullptr) return FILEUTIL_NULL_ARGUMENT;
  out[0] = u'\0';
  pfa* dir = pfa_new_dir_from_wname(directory);
  if (dir == nullptr) return FILEUTIL_NULL_ARGUMENT;
  if (relative != nullptr && relative[0] != u'\0') {
    const int32_t status = descend(&dir, relative);
    if (status != 0) {
      pfa_free_pro_file(&dir);
      return status;
    }
  }
  pfa* result = dir;
  if (file_name != nullptr && file_name[0] != u'\0') {
    result = pfa_new_relative_wname(dir, file_name);
    pfa_free_pro_file(&dir);
  }
  if (result != nullptr) {
    pfa_get_full_wname(result, out);
    pfa_free_pro_file(&result);
  }
  return 0;
}
