// Directory operations by narrow name: replace one directory by another,
// remove a directory or empty it.
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/versions.h"

namespace {

constexpr int32_t kNoHandle = 9;
constexpr int32_t kNotFound = 2;

bool is_delim(char c) { return c == '\\' || c == '/'; }

// True when the two directories are one, or one holds the other, by their
// absolute names (letter case ignored where the location ignores it).
bool nested_dirs(pfa* a, pfa* b) {
  if (a->loc_type != b->loc_type) return false;
  char x[PFA_NAME_SIZE + 8], y[PFA_NAME_SIZE + 8];
  // A name that cannot be made absolute or built cannot be told apart.
  if (pfa_make_absolute(a) != PFA_E_NO_ERROR || pfa_make_absolute(b) != PFA_E_NO_ERROR ||
      pfa_get_full_name(a, x) != PFA_E_NO_ERROR || pfa_get_full_name(b, y) != PFA_E_NO_ERROR)
    return true;
  remove_dir_delim(x, 1);
  remove_dir_delim(y, 1);
  const char* shorter = strlen(x) <= strlen(y) ? x : y;
  const char* longer = shorter == x ? y : x;
  const size_t n = strlen(shorter);
  const bool sensitive = pfa_loc_is_case_sensitive(a) != 0;
  if ((sensitive ? strncmp(shorter, longer, n) : btk_strnicmp(shorter, longer, n)) != 0) return false;
  return longer[n] == '\0' || is_delim(longer[n]) || (n > 0 && is_delim(shorter[n - 1]));
}

}  // namespace

extern "C" int32_t dir_replace_by_name(const char* old_dir, const char* new_dir) {
  pfa* from = old_dir != nullptr ? pfa_new_from_name(old_dir) : nullptr;
  pfa* to = new_dir != nullptr ? pfa_new_from_name(new_dir) : nullptr;
  int32_t status = kNoHandle;
  if (from != nullptr && to != nullptr) {
    // The new directory goes before the old one moves in: without the old
    // one nothing would take its place, so nothing is removed then. The
    // removal would take the old one with it when they are one or the new
    // one holds it, and the move cannot go into itself: refused. A new
    // directory that stays would take the old one inside: nothing moves.
    if (pfa_access_low(from, 0, 0) != 1) {
      status = kNotFound;
    } else if (nested_dirs(from, to)) {
      status = PFA_E_NOT_ALLOWED;
    } else {
      status = pfa_access_low(to, 0, 0) == 1 ? pfa_remove_dir(to, 1, 0) : PFA_E_NO_ERROR;
      if (status == PFA_E_NO_ERROR) status = pfa_move_dir(from, to);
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
