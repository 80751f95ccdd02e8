// The start-up of a child that WinExec and CreateProcess share: where it
// starts, which descriptors it keeps and how it finds its signals.
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/win32/path.h"
#include "emu/win32/process_internal.h"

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

extern "C" int emu_spawn_prepare(posix_spawn_file_actions_t* actions, posix_spawnattr_t* attr, const char* dir,
                                 short extra_flags) {
  int status = 0;
  if (dir != nullptr) status = posix_spawn_file_actions_addchdir_np(actions, dir);
  // Only the standard descriptors go to the program, whatever their flags.
  if (status == 0) status = posix_spawn_file_actions_addclosefrom_np(actions, 3);
  // Default handling and an empty mask for every signal, SIGPIPE included.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  if (status == 0) status = posix_spawnattr_setsigmask(attr, &none);
  if (status == 0) status = posix_spawnattr_setsigdefault(attr, &all);
  if (status == 0)
    status = posix_spawnattr_setflags(attr,
                                      static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | extra_flags));
  return status;
}
