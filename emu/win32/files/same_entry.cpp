// Whether two names are one entry of one folder as the lookup finds them:
// the test of a rename that changes letter case only, made by the lookup
// itself so that it folds as the lookup folds and tells twins apart.
#include <string.h>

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

}  // namespace

extern "C" BOOL emu_same_entry_w(LPCWSTR a, LPCWSTR b, BOOL* same) {
  return emu_through_wide_names(a, b, FALSE, [same](const char* x, const char* y) { return same_entry(x, y, same); });
}

extern "C" BOOL emu_same_entry_a(LPCSTR a, LPCSTR b, BOOL* same) {
  return emu_through_acp_names(a, b, FALSE, [same](const char* x, const char* y) { return same_entry(x, y, same); });
}
