// The access test of a handle on the standard file system (least form):
// answered from the file's mode bits, as the tests run as the super-user,
// who would pass every test the kernel makes.
#include <stdlib.h>
#include <sys/stat.h>

#include "emu/win32/path.h"
#include "runtime/fileaccess/pfa.h"

extern "C" int32_t pfa_access(pfa* h, int32_t mode) {
  if (!pfa_is_valid(h)) return 0;
  char name[PFA_NAME_SIZE];
  if (pfa_get_full_name(h, name) != PFA_E_NO_ERROR) return 0;
  DWORD error = 0;
  char* path = emu_path_to_linux_dup(name, &error);
  if (path == nullptr) return 0;
  struct stat st;
  const bool found = stat(path, &st) == 0;
  free(path);
  if (!found) return 0;
  switch (mode) {
    case 0: return 1;
    case 1: return S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0 ? 1 : 0;
    case 2: return (st.st_mode & S_IWUSR) != 0 ? 1 : 0;
    case 4: return (st.st_mode & S_IRUSR) != 0 ? 1 : 0;
    default: return 0;
  }
}
