// Questions about a name asked of the file access layer: directory or not,
// present or not, writable or not, rooted or not. Each makes a handle for
// the name, asks one question and frees the handle.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileutil/files/file_ops.h"
#include "runtime/fileutil/files/name_parse.h"

namespace {

// Room for a directory and a name joined, delimiters included.
constexpr int32_t kJoinedUnits = 268;

}  // namespace

extern "C" int32_t is_dir_name_w(const char16_t* name) {
  pfa* h = pfa_new_from_wname(name);
  if (h == nullptr) return 0;
  const int32_t answer = pfa_is_dir(h) != 0 ? 1 : 0;
  pfa_free_pro_file(&h);
  return answer;
}

extern "C" int32_t is_dir_in_dir_w(const char16_t* directory, const char16_t* name) {
  char16_t joined[kJoinedUnits];
  if (pro_cat_full_path_name(nullptr, nullptr, directory, name, 0, joined) == 0) return 0;
  return is_dir_name_w(joined);
}

extern "C" int32_t path_kind_w(const char16_t* name) {
  pfa* h = pfa_new_from_wname(name);
  if (h == nullptr) return -1;
  int32_t kind = -1;
  if (pfa_access_low(h, 0, 0) > 0) kind = pfa_is_dir(h) != 0 ? 1 : 2;
  pfa_free_pro_file(&h);
  return kind;
}

extern "C" int32_t file_exists_w(const char16_t* name) {
  if (name == nullptr) return 0;
  return file_access_any_case_w(name, 0) == 0 ? 1 : 0;
}

extern "C" int32_t file_access(const char* name, int32_t mode) {
  pfa* h = pfa_new_from_name(name);
  if (h == nullptr) return 0;
  const int32_t answer = pfa_access_low(h, mode, 0);
  pfa_free_pro_file(&h);
  return answer;
}

extern "C" int32_t dir_is_writable_w(const char16_t* directory) {
  if (directory == nullptr || directory[0] == u'\0') return pfa_access(pfa_get_cur_dir(), 2);
  pfa* h = pfa_new_from_wname(directory);
  if (h == nullptr) return 0;
  const int32_t answer = pfa_access(h, 2);
  pfa_free_pro_file(&h);
  return answer;
}

// Only '\' roots a path: after a drive's ':' it must come next; without a
// drive it must be the first character that is not white space.
extern "C" int32_t path_is_rooted_w(const char16_t* path) {
  if (path == nullptr) return 0;
  const char16_t* p = path;
  while (*p != u'\0' && *p != u':') ++p;
  if (*p == u':') return p[1] == u'\\' ? 1 : 0;
  p = path;
  while (*p != u'\0' && btk_iswspace(*p) != 0) ++p;
  return *p == u'\\' ? 1 : 0;
}
