// Renames a file by name, or every version of it ("a.prt.*").
#include <stdio.h>
#include <string.h>

#include <string>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/winfs/pfafs.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/text/pro_format.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/file_names.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/versions.h"

namespace {

// Status of a name that does not parse into a handle.
constexpr int32_t kNoHandle = 9;

bool narrow_of(const std::u16string& name, char* out) {
  return pro_wcs_to_mbs_buf(name.c_str(), out, FILEUTIL_NARROW_NAME_BYTES) == PRO_WCS_BUF_DONE;
}

std::u16string with_number(const std::u16string& prefix, int32_t i) {
  char digits[16];
  snprintf(digits, sizeof digits, "%d", i);
  return prefix + std::u16string(digits, digits + strlen(digits));
}

bool exists(const char* name) { return btk_access(name, 0) == 0; }

}  // namespace

extern "C" int32_t rename_file_by_name(const char* old_name, const char* new_name) {
  pfa* from = old_name != nullptr ? pfa_new_from_name(old_name) : nullptr;
  pfa* to = new_name != nullptr ? pfa_new_from_name(new_name) : nullptr;
  const int32_t status = from != nullptr && to != nullptr ? pfa_move_file(from, to) : kNoHandle;
  if (from != nullptr) pfa_free_pro_file(&from);
  if (to != nullptr) pfa_free_pro_file(&to);
  return status;
}

extern "C" int32_t File_rename(const char16_t* old_name, const char16_t* new_name) {
  if (old_name == nullptr || new_name == nullptr) return 0;
  if (pro_wcslen(old_name) > FILEUTIL_RENAME_MAX || pro_wcslen(new_name) > FILEUTIL_RENAME_MAX) {
    pro_printf("File_rename: invalid filenames :\n %ws \n %ws\n", old_name, new_name);
    return 0;
  }
  char o1[FILEUTIL_NARROW_NAME_BYTES], n1[FILEUTIL_NARROW_NAME_BYTES];
  const char16_t* second = find_second_point_w(old_name);
  if (second == nullptr || pro_wcs_cmp_mbs(second, ".*") != 0) {
    if (!narrow_of(old_name, o1) || !narrow_of(new_name, n1)) return 0;
    return rename_file_by_name(o1, n1) == 0 ? 1 : 0;
  }
  // C1 and C2 end with the point after which version numbers are written.
  const std::u16string c1(old_name, static_cast<size_t>(second - old_name) + 1);
  const int32_t highest = pro_get_highest_version(c1.substr(0, c1.size() - 1).c_str());
  if (highest < 1) return 0;
  std::u16string c2(new_name);
  if (const char16_t* point = find_second_point_w(c2.c_str()))
    c2.resize(static_cast<size_t>(point - c2.c_str()) + 1);
  else
    c2 += u'.';
  // The history goes only to a name that has none of its own: renaming
  // onto one would replace its versions and leave a newer one of its own as
  // the latest above the renamed ones. A folder that cannot be listed
  // (PRO_VERSION_UNKNOWN) may hide such versions: refused too.
  if (pro_get_highest_version(c2.substr(0, c2.size() - 1).c_str()) != 0) return 0;
  // Version by version, stopping at the first failure with 0: the versions
  // below the failing one are then under the new name, the failing one and
  // those above it under the old one.
  for (int32_t i = 1; i <= highest; i++) {
    if (!narrow_of(with_number(c1, i), o1)) return 0;
    if (exists(o1)) {
      if (!narrow_of(with_number(c2, i), n1) || rename_file_by_name(o1, n1) != 0) return 0;
    } else if (i == 1) {
      char plain[FILEUTIL_NARROW_NAME_BYTES];
      pfafs_strip_version(o1, plain);
      if (exists(plain) && (!narrow_of(with_number(c2, 1), n1) || rename_file_by_name(plain, n1) != 0)) return 0;
    }
  }
  return 1;
}
