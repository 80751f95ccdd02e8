// WinExec over posix_spawn, from an intermediate child so that nobody has to
// wait for the program.
//
// Everything the start needs (argument vector, Linux paths, spawn
// attributes) is prepared before the fork: the intermediate child only calls
// posix_spawn, write and _exit. It reports posix_spawn's result through a
// close-on-exec pipe, which the program does not inherit, so the read ends
// as soon as the intermediate child does.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "emu/win32/env/command_line.h"
#include "emu/win32/env/env_store.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/path.h"
#include "emu/win32/process/process_internal.h"
#include "emu/win32/process/spawn_setup.h"
#include "emu/win32/process/winexec.h"

extern char** environ;

namespace {

constexpr UINT kStarted = 33;

// Starts the program from an intermediate child and reaps that child.
// Returns posix_spawn's error (0 when the program started), or -1 when the
// intermediate child could not be made or did not report.
int start_detached(const char* file, bool search, char* const* argv, const char* dir) {
  emu_spawn_setup setup;
  if (emu_spawn_setup_init(&setup) != 0) return -1;
  const int status = emu_spawn_setup_finish(&setup, dir, 1, EMU_SPAWN_SIGNALS_ALL, 0);

  int report[2] = {-1, -1};
  int result = -1;
  if (status != 0) {
    result = status;
  } else if (pipe2(report, O_CLOEXEC) == 0) {
    // The environment lock keeps this layer's own changes out of the
    // snapshot the fork takes.
    emu_env_lock();
    pid_t middle = fork();
    if (middle == 0) {
      pid_t pid;
      int rc = emu_spawn_start(&setup, &pid, file, search, argv, environ);
      ssize_t written = write(report[1], &rc, sizeof rc);
      _exit(written == static_cast<ssize_t>(sizeof rc) ? 0 : 1);
    }
    emu_env_unlock();
    close(report[1]);
    if (middle > 0) {
      int rc = 0;
      ssize_t got;
      do {
        got = read(report[0], &rc, sizeof rc);
      } while (got < 0 && errno == EINTR);
      if (got == static_cast<ssize_t>(sizeof rc)) result = rc;
      // A process that ignores SIGCHLD has the child reaped already (ECHILD).
      while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    close(report[0]);
  }
  emu_spawn_setup_release(&setup);
  return result;
}

UINT fail(UINT code) {
  SetLastError(code == 0 ? ERROR_NOT_ENOUGH_MEMORY : code);
  return code;
}

}  // namespace

extern "C" UINT WinExec(LPCSTR cmdline, UINT show) {
  (void)show;
  if (cmdline == nullptr) return fail(ERROR_FILE_NOT_FOUND);
  while (*cmdline == ' ' || *cmdline == '\t') ++cmdline;
  char** argv = emu_split_command_line(cmdline);
  if (argv == nullptr) return fail(0);
  const char* program = argv[0];
  if (program == nullptr || program[0] == '\0') {
    free(argv);
    return fail(ERROR_FILE_NOT_FOUND);
  }
  char* linux_path = nullptr;
  if (emu_spawn_names_file(program)) {
    DWORD error = ERROR_SUCCESS;
    linux_path = emu_path_to_linux_dup(program, &error);
    if (linux_path == nullptr) {
      free(argv);
      if (error == ERROR_NOT_ENOUGH_MEMORY) return fail(0);
      return fail(error == ERROR_INVALID_NAME ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    }
  }
  char* dir = emu_spawn_start_directory();
  int err = start_detached(linux_path != nullptr ? linux_path : program, linux_path == nullptr, argv, dir);
  UINT result = err == 0 ? kStarted : err < 0 ? 0 : emu_spawn_error(err, linux_path, TRUE);
  free(dir);
  free(linux_path);
  free(argv);
  return result == kStarted ? result : fail(result);
}
