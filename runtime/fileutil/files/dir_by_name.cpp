// Directory operations by narrow name: replace one directory by another,
// remove a directory or empty it.
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_wstring.h"

namespace {

constexpr int32_t kNoHandle = 9;
constexpr int32_t kNotFound = 2;

}  // namespace

extern "C" int32_t dir_replace_by_name(const char* old_dir, const char* new_dir) {
  pfa* from = old_dir != nullptr ? pfa_new_from_name(old_dir) : nullptr;
  pfa* to = new_dir != nullptr ? pfa_new_from_name(new_dir) : nullptr;
  int32_t status = kNoHandle;
  if (from != nullptr && to != nullptr) {
    // The new directory goes before the old one moves in: without the old
    // one nothing would take its place, so nothing is removed then.
    if (pfa_access_low(from, 0, 0) != 1) {
      status = kNotFound;
    } else {
      pfa_remove_dir(to, 1, 0);
      status = pfa_move_dir(from, to);
    }
  }
  if (from != nullptr) pfa_free_pro_file(&from);
  if (to != nullptr) pfa_free_pro_file(&to);
  return status;
}

extern "C" int32_t dir_remove_ex(const char* name, int32_t force, int32_t recursive) {
  pfa* h = name != nullptr ? pfa_new_dir_from_name(name) : nullptr;
  if (h == nullptr) return 0;
  const int32_t status = pfa_remove_dir(h, recursive, force);
  pfa_dispose(&h);
  return status == 0 ? 1 : 0;
}

extern "C" int32_t dir_remove_by_name(const char* name, int32_t force) { return dir_remove_ex(name, force, 1); }

extern "C" int32_t dir_remove_by_name_w(const char16_t* name, int32_t force) {
  char narrow[FILEUTIL_NARROW_NAME_BYTES];
  if (name == nullptr || pro_wcs_to_mbs_buf(name, narrow, sizeof narrow) != PRO_WCS_BUF_DONE) return 0;
  return dir_remove_by_name(narrow, force);
}

extern "C" int32_t dir_empty_by_name(const char* name, int32_t force) {
  pfa* h = name != nullptr ? pfa_new_dir_from_name(name) : nullptr;
  if (h == nullptr) return 0;
  const int32_t status = pfa_empty_dir(h, force);
  pfa_dispose(&h);
  return status == 0 ? 1 : 0;
}
