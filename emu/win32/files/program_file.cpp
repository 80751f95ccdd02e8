// Which files run as programs without a Windows extension: a Linux program
// is a regular file with its owner's execute bit.
#include <stdlib.h>
#include <sys/stat.h>

#include "emu/win32/files/path.h"

extern "C" int emu_file_runs_as_program(const char* name) {
  DWORD error = 0;
  char* path = name != nullptr ? emu_path_to_linux_dup(name, &error) : nullptr;
  if (path == nullptr) return 0;
  struct stat st;
  const bool runs = stat(path, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0;
  free(path);
  return runs ? 1 : 0;
}
