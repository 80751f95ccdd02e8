// What WinExec and CreateProcess share before a start: whether the program
// is a file to translate, and the directory the child starts in.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/win32/files/path.h"
#include "emu/win32/process/process_internal.h"

extern "C" BOOL emu_spawn_names_file(const char* program) {
  return strpbrk(program, "\\/") != nullptr || (program[0] != '\0' && program[1] == ':');
}

extern "C" char* emu_spawn_start_directory(void) {
  DWORD error = ERROR_SUCCESS;
  char* dir = emu_path_to_linux_dup(".", &error);
  struct stat st;
  if (dir != nullptr && (stat(dir, &st) != 0 || !S_ISDIR(st.st_mode))) {
    free(dir);
    dir = nullptr;
  }
  return dir;
}
