// Absolute portable paths.
#include <ctype.h>
#include <string.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_msg.h"
#include "runtime/platform/paths/pfu_path.h"

// Makes portable paths, whose separator is '|', absolute. pfu_make_abs_path works on a copy:
// pfu_abs_path normalizes it and tells whether it is already absolute, and if not, pfu_cat_path
// joins it to the directory from pfu_get_cwd. When a status other than PF_OK is returned, the
// output is an empty string.
static int has_drive(const char* path) { return isalpha((unsigned char)path[0]) && path[1] == ':'; }

extern "C" int32_t pfu_abs_path(char* path) {
  pfu_normalize_path(path);
  if (path[0] == '|') return 1;
  if (!has_drive(path)) return 0;
  // "d:|dir" passes, while "d:dir" depends on the drive's own current directory and is reported.
  if (path[2] != '|') msg_report_fatal("pfu_abs_path", "relative paths of the form 'd:rel_path' are not recognized.");
  return 1;
}

extern "C" PF_Status pfu_make_abs_path(const char* path, char* out) {
  char copy[PFU_PATH_SIZE];
  // An over-long path must not turn into the current directory.
  if (!pfu_path_copy(copy, path)) {
    out[0] = '\0';
    return PF_NAME_TOO_LONG;
  }
  if (pfu_abs_path(copy)) {
    memcpy(out, copy, strlen(copy) + 1);
    return PF_OK;
  }
  char cwd[PFU_PATH_SIZE];
  PF_Status status = pfu_get_cwd(cwd);
  if (status != PF_OK) {
    out[0] = '\0';
    return status;
  }
  return pfu_cat_path(cwd, copy, out) ? PF_OK : PF_NAME_TOO_LONG;
}

extern "C" int32_t pfu_cat_path(const char* first, const char* second, char* out) {
  size_t first_length = strlen(first), second_length = strlen(second);
  // The lengths may total at most PFU_PATH_SIZE - 2: one byte is kept for a separator, even when
  // none is added, and one for the terminator.
  if (first_length + second_length + 1 > PFU_PATH_SIZE - 1) {
    msg_report_level("pfu_cat_path", 'A', "Overflow!");
    out[0] = '\0';
    return 0;
  }
  // Copy through a local buffer: the output may be one of the inputs.
  char joined[PFU_PATH_SIZE];
  memcpy(joined, first, first_length + 1);
  if (first_length > 0 && second_length > 0) {
    char last = joined[first_length - 1];
    // A separator already there is overwritten, so "c:|" and "a" give "c:|a", not "c:||a".
    if (last == '|' || last == '\\' || last == '/') --first_length;
    joined[first_length++] = '|';
  }
  memcpy(joined + first_length, second, second_length + 1);
  memcpy(out, joined, first_length + second_length + 1);
  return 1;
}

extern "C" PF_Status pfu_get_cwd(char* out) {
  char cwd[PFU_PATH_SIZE];
  if (!btk_getcwd(cwd, PFU_PATH_SIZE)) {
    out[0] = '\0';
    return pfu_errno_to_status();
  }
  pfu_normalize_path(cwd);
  memcpy(out, cwd, strlen(cwd) + 1);
  return PF_OK;
}
