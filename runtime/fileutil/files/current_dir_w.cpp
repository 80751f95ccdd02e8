// Changing and reading the current directory of the file access layer by
// wide name.
#include "runtime/fileaccess/pfa.h"
#include "runtime/fileaccess/names/pfa_cur_dir.h"
#include "runtime/fileutil/fileutil.h"
#include "runtime/text/pro_wstring.h"
#include "runtime/fileutil/files/file_ops.h"

extern "C" int32_t change_dir_w(const char16_t* directory) {
  pfa* h = pfa_new_dir_from_wname(directory);
  if (h == nullptr) return 0;
  const int32_t changed = pfa_chdir(h) == PFA_E_NO_ERROR ? 1 : 0;
  pfa_free_pro_file(&h);
  return changed;
}

// The full name takes at most 259 bytes, so its wide form fits the
// FILEUTIL_DIR_BUF units a caller provides; the size is not looked at.
extern "C" int32_t get_current_dir_w(char16_t* out, int32_t /*size*/) {
  if (out == nullptr) return 0;
  pfa* current = pfa_get_cur_dir();
  if (current == nullptr) return 0;
  char full[FILEUTIL_DIR_BUF] = "";
  if (pfa_get_full_name(current, full) != PFA_E_NO_ERROR) full[0] = '\0';
  // A narrow text widens to no more units than it has bytes.
  if (pro_str_to_wstr(out, full) == nullptr) out[0] = u'\0';
  return 1;
}
