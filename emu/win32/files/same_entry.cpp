// Whether two names are one entry of one folder as the lookup finds them:
// the test of a rename that changes letter case only, made by the lookup
// itself so that it folds as the lookup folds and tells twins apart.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/path.h"

namespace {

// A closing separator says only that the name is a folder.
bool same_path(const char* a, const char* b) {
  size_t m = strlen(a), n = strlen(b);
  while (m > 1 && a[m - 1] == '/') --m;
  while (n > 1 && b[n - 1] == '/') --n;
  return m == n && memcmp(a, b, m) == 0;
}

BOOL same_entry(const char* a, const char* b, BOOL* same) {
  emu_file_name x, y;
  DWORD error = emu_file_name_resolve(a, &x);
  if (error == ERROR_SUCCESS) {
    error = emu_file_name_resolve(b, &y);
    if (error == ERROR_SUCCESS) {
      *same = same_path(x.linux_path, y.linux_path) ? TRUE : FALSE;
      emu_file_name_free(&y);
    }
    emu_file_name_free(&x);
  }
  if (error == ERROR_SUCCESS) return TRUE;
  SetLastError(error);
  return FALSE;
}

// The folder of name (relative to dir), links followed, and name's last
// component: 0, or -1 with errno.
int folder_of(int dir, const char* name, struct stat* folder, const char** last) {
  const char* slash = strrchr(name, '/');
  *last = slash != nullptr ? slash + 1 : name;
  if (slash == nullptr) return fstatat(dir, ".", folder, 0);  // AT_FDCWD as well
  char* path = strndup(name, slash == name ? 1 : static_cast<size_t>(slash - name));
  if (path == nullptr) return -1;
  const int rc = fstatat(dir, path, folder, 0);
  const int err = errno;
  free(path);
  errno = err;
  return rc;
}

}  // namespace

extern "C" int emu_one_entry_at(int dir_a, const char* a, int dir_b, const char* b) {
  if (dir_a == dir_b && strcmp(a, b) == 0) return 1;
  struct stat x, y;
  const char *last_a, *last_b;
  if (folder_of(dir_a, a, &x, &last_a) != 0 || folder_of(dir_b, b, &y, &last_b) != 0) return -1;
  return x.st_dev == y.st_dev && x.st_ino == y.st_ino && strcmp(last_a, last_b) == 0 ? 1 : 0;
}

extern "C" BOOL emu_same_entry_w(LPCWSTR a, LPCWSTR b, BOOL* same) {
  return emu_through_wide_names(a, b, FALSE, [same](const char* x, const char* y) { return same_entry(x, y, same); });
}

extern "C" BOOL emu_same_entry_a(LPCSTR a, LPCSTR b, BOOL* same) {
  return emu_through_acp_names(a, b, FALSE, [same](const char* x, const char* y) { return same_entry(x, y, same); });
}
