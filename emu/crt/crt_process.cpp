// _exec*, _spawn*, _cwait and system over posix_spawn and execve.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/crt/crt_process.h"
#include "emu/win32/process/spawn_setup.h"
#include "emu/win32/core/sys_seam.h"

// Runs other programs for the exec, spawn and system families. The public functions differ in how
// they take the name, the arguments and the environment, and they meet in exec_program or
// spawn_program. Both resolve the program to a file or a bare name for the PATH, rebuild the
// argument vector by way of a Windows command line, and use the Linux directory of the emulated
// current one. A started program is known by its process id, which _cwait later takes to collect
// the exit code. The shell call has its own path and skips the command line step.
extern char** environ;

namespace {

constexpr size_t kMaxCommandLine = 32767;

bool is_windows_path(const char* name) { return strpbrk(name, "\\/:") != nullptr; }

bool is_executable_file(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

// The file to run: a Linux path (malloc) with *search false, or the bare
// name with *search true for a search along the PATH. Null with errno.
char* resolve_program(const char* program, bool use_path, bool* search) {
  *search = false;
  if (program == nullptr || *program == '\0') {
    errno = CRT_ENOENT;
    return nullptr;
  }
  // The name as given is tried first, so a bare name finds a program in the emulated current
  // directory before the PATH is searched.
  char* local = crt_linux_path(program);
  if (local != nullptr && is_executable_file(local)) return local;
  free(local);
  // A name with a slash, backslash or colon states its place and is never searched for.
  if (use_path && !is_windows_path(program)) {
    char* bare = strdup(program);
    if (bare == nullptr) errno = CRT_ENOMEM;
    *search = bare != nullptr;
    return bare;
  }
  // Replaces whatever errno the path conversion left, so a name that cannot be converted and a
  // file that is not executable both report ENOENT.
  errno = CRT_ENOENT;
  return nullptr;
}

// The command line the C runtime builds: the arguments joined by spaces.
char* join_arguments(const char* const* argv) {
  size_t len = 0;
  for (const char* const* a = argv; *a != nullptr; ++a) len += strlen(*a) + 1;
  // len counts one byte extra for each argument, but the last has no space after it. The line is
  // therefore len - 1 characters long, and exactly 32767 still pass.
  if (len > kMaxCommandLine + 1) {
    errno = CRT_E2BIG;
    return nullptr;
  }
  char* line = static_cast<char*>(malloc(len + 1));
  if (line == nullptr) {
    errno = CRT_ENOMEM;
    return nullptr;
  }
  char* p = line;
  for (const char* const* a = argv; *a != nullptr; ++a) {
    if (a != argv) *p++ = ' ';
    size_t n = strlen(*a);
    memcpy(p, *a, n);
    p += n;
  }
  *p = '\0';
  return line;
}

// What the new program sees: its argument vector after the Windows split.
char** child_arguments(const char* const* argv) {
  if (argv == nullptr || argv[0] == nullptr) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  char* line = join_arguments(argv);
  if (line == nullptr) return nullptr;
  // No quotes are added when joining, so argument borders are not kept: "x" and "a b" make the
  // line x a b, which splits into three arguments. The callers release the result with a single
  // free.
  char** split = crt_split_command_line(line);
  free(line);
  if (split == nullptr) errno = CRT_ENOMEM;
  return split;
}

// Linux path of the emulated current directory, or null.
char* current_directory(void) { return crt_linux_path("."); }

// Starts the program; the pid or -1 with errno.
pid_t start(const char* program, bool use_path, const char* const* argv, const char* const* envp) {
  if (program == nullptr || argv == nullptr) {
    errno = CRT_EINVAL;
    return -1;
  }
  bool search = false;
  char* file = resolve_program(program, use_path, &search);
  if (file == nullptr) return -1;
  char** child_argv = child_arguments(argv);
  // The free must not disturb the errno that child_arguments set.
  if (child_argv == nullptr) {
    int err = errno;
    free(file);
    errno = err;
    return -1;
  }
  char* cwd = current_directory();
  // A null envp means that the program inherits this process's environment.
  char* const* env = envp != nullptr ? const_cast<char* const*>(envp) : environ;
  pid_t pid = -1;
  // The child starts with default signal handling and an empty mask.
  emu_spawn_setup setup;
  // The setup is released only when its init succeeded, whether or not the later steps did.
  int rc = emu_spawn_setup_init(&setup);
  if (rc == 0) {
    rc = emu_spawn_setup_finish(&setup, cwd, 0, EMU_SPAWN_SIGNALS_ALL, 0);
    if (rc == 0) rc = emu_spawn_start(&setup, &pid, file, search, child_argv, env);
    emu_spawn_setup_release(&setup);
  }
  free(cwd);
  free(child_argv);
  free(file);
  // The spawn steps return a Linux error number instead of setting errno, so the releases above
  // cannot lose it.
  if (rc != 0) {
    errno = crt_errno_from_linux(rc);
    return -1;
  }
  return pid;
}

int exit_code(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A death by signal is reported the way a shell does it: signal 9 gives 128 + 9 = 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int wait_exit_code(pid_t pid) {
  int status = 0;
  // A signal handler in this process can interrupt the wait, which then simply starts again. Any
  // other failure means there is no such child to wait for.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      errno = CRT_ECHILD;
      return -1;
    }
  }
  return exit_code(status);
}

// Returns only on failure, always -1 with errno. On success the calling program is gone.
intptr_t exec_program(const char* program, bool use_path, const char* const* argv, const char* const* envp) {
  if (program == nullptr || argv == nullptr) return crt_fail(CRT_EINVAL);
  bool search = false;
  char* file = resolve_program(program, use_path, &search);
  if (file == nullptr) return -1;
  char** child_argv = child_arguments(argv);
  char* cwd = child_argv != nullptr ? current_directory() : nullptr;
  // Taken before the cleanup. If the arguments could not be built, this is the error that the
  // caller sees.
  int err = errno;
  if (child_argv != nullptr) {
    // The new image knows nothing of the emulated directories: it starts in
    // the Linux directory of the current one.
    int here = emu_sys_open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Without a known current directory the program starts in the process's own one.
    if (cwd == nullptr || chdir(cwd) == 0) {
      char* const* env = envp != nullptr ? const_cast<char* const*>(envp) : environ;
      if (search)
        execvpe(file, child_argv, env);
      else
        execve(file, child_argv, env);
      // Reached only when the exec failed. errno is read before fchdir, which could overwrite it.
      err = crt_errno_from_linux(errno);
      if (here >= 0 && fchdir(here) != 0) {
        // The process directory is not used by the emulation; nothing to undo.
      }
    } else {
      err = crt_errno_from_linux(errno);
    }
    if (here >= 0) emu_sys_close(here);
  }
  free(cwd);
  free(child_argv);
  free(file);
  errno = err;
  return -1;
}

// Starts a program that nobody waits for: an intermediate child starts it
// and ends at once, so the program is not left as a zombie of this process.
intptr_t start_detached(const char* program, bool use_path, const char* const* argv, const char* const* envp) {
  int pipefd[2];
  // The pipe brings the start's error back from the intermediate child. Close-on-exec keeps the
  // started program from holding the write end open.
  if (pipe2(pipefd, O_CLOEXEC) != 0) return crt_fail_from_linux();
  pid_t middle = fork();
  if (middle < 0) {
    close(pipefd[0]);
    close(pipefd[1]);
    return crt_fail_from_linux();
  }
  if (middle == 0) {
    // The program becomes a child of the intermediate process, so once that ends the system adopts
    // it and reaps it.
    pid_t pid = start(program, use_path, argv, envp);
    // start has already set a C runtime number, so the parent passes it on without mapping it
    // again.
    int err = pid < 0 ? errno : 0;
    ssize_t w = write(pipefd[1], &err, sizeof err);
    (void)w;
    // _exit skips the exit handlers and does not flush the stdio buffers copied by fork, which
    // would otherwise be written twice.
    _exit(0);
  }
  // With its own write end closed, the parent's read returns 0 bytes if the intermediate child
  // dies before writing, instead of blocking forever.
  close(pipefd[1]);
  int err = 0;
  ssize_t got = read(pipefd[0], &err, sizeof err);
  close(pipefd[0]);
  // The intermediate child ends at once, so this wait is short, and it keeps that child from
  // staying a zombie.
  wait_exit_code(middle);
  if (got != static_cast<ssize_t>(sizeof err)) return crt_fail(CRT_ENOMEM);
  if (err != 0) return crt_fail(err);
  return 0;
}

// The mode decides what the result means: the exit code after waiting, the process id when not
// waiting, 0 for a detached start. An overlay returns only if it fails.
intptr_t spawn_program(int mode, const char* program, bool use_path, const char* const* argv, const char* const* envp) {
  switch (mode) {
    case _P_WAIT: {
      pid_t pid = start(program, use_path, argv, envp);
      return pid < 0 ? -1 : wait_exit_code(pid);
    }
    case _P_NOWAIT:
    case _P_NOWAITO: {
      pid_t pid = start(program, use_path, argv, envp);
      // The process id serves as the handle. The caller has to pass it to _cwait, or the ended
      // child stays a zombie.
      return pid < 0 ? -1 : static_cast<intptr_t>(pid);
    }
    case _P_DETACH: return start_detached(program, use_path, argv, envp);
    case _P_OVERLAY: return exec_program(program, use_path, argv, envp);
    default: return crt_fail(CRT_EINVAL);
  }
}

// UTF-8 copies of a wide program name and argument vector.
struct Utf8Args {
  char* program = nullptr;
  char** argv = nullptr;
  // Counts the arguments converted so far, not those asked for, so the destructor frees the right
  // ones after a conversion that stopped halfway.
  size_t argc = 0;
  ~Utf8Args() {
    free(program);
    for (size_t i = 0; i < argc; ++i) free(argv[i]);
    free(argv);
  }
  bool convert(const char16_t* wprogram, const char16_t* const* wargv) {
    if (wprogram == nullptr || wargv == nullptr) {
      errno = CRT_EINVAL;
      return false;
    }
    program = crt_to_utf8(wprogram);
    if (program == nullptr) return false;
    size_t n = 0;
    while (wargv[n] != nullptr) ++n;
    // The zeroed extra entry is the null that ends the vector.
    argv = static_cast<char**>(calloc(n + 1, sizeof(char*)));
    if (argv == nullptr) {
      errno = CRT_ENOMEM;
      return false;
    }
    for (; argc < n; ++argc) {
      argv[argc] = crt_to_utf8(wargv[argc]);
      // argc has not moved yet, so the failed entry is left out of the destructor's loop.
      if (argv[argc] == nullptr) return false;
    }
    return true;
  }
};

}  // namespace

// The false here means no search along the PATH, and the null environment means the current one.
// The variants below differ only in these two choices and in the width of their text.
extern "C" intptr_t _execv(const char* program, const char* const* argv) {
  return exec_program(program, false, argv, nullptr);
}
extern "C" intptr_t _execve(const char* program, const char* const* argv, const char* const* envp) {
  return exec_program(program, false, argv, envp);
}
extern "C" intptr_t _execvp(const char* program, const char* const* argv) {
  return exec_program(program, true, argv, nullptr);
}
extern "C" intptr_t _execvpe(const char* program, const char* const* argv, const char* const* envp) {
  return exec_program(program, true, argv, envp);
}
extern "C" intptr_t _wexecv(const char16_t* program, const char16_t* const* argv) {
  // The copies must live until the call below is done. After a successful exec the destructor does
  // not run, as the whole memory image is replaced.
  Utf8Args a;
  if (!a.convert(program, argv)) return -1;
  return exec_program(a.program, false, a.argv, nullptr);
}
extern "C" intptr_t _wexecvp(const char16_t* program, const char16_t* const* argv) {
  Utf8Args a;
  if (!a.convert(program, argv)) return -1;
  return exec_program(a.program, true, a.argv, nullptr);
}
extern "C" intptr_t _spawnv(int mode, const char* program, const char* const* argv) {
  return spawn_program(mode, program, false, argv, nullptr);
}
extern "C" intptr_t _spawnve(int mode, const char* program, const char* const* argv, const char* const* envp) {
  return spawn_program(mode, program, false, argv, envp);
}
extern "C" intptr_t _spawnvp(int mode, const char* program, const char* const* argv) {
  return spawn_program(mode, program, true, argv, nullptr);
}
extern "C" intptr_t _spawnvpe(int mode, const char* program, const char* const* argv, const char* const* envp) {
  return spawn_program(mode, program, true, argv, envp);
}
extern "C" intptr_t _wspawnv(int mode, const char16_t* program, const char16_t* const* argv) {
  Utf8Args a;
  if (!a.convert(program, argv)) return -1;
  return spawn_program(mode, a.program, false, a.argv, nullptr);
}
extern "C" intptr_t _wspawnvp(int mode, const char16_t* program, const char16_t* const* argv) {
  Utf8Args a;
  if (!a.convert(program, argv)) return -1;
  return spawn_program(mode, a.program, true, a.argv, nullptr);
}

extern "C" intptr_t _cwait(int* status, intptr_t process, int action) {
  // Zero and negative numbers would make waitpid wait for any child or for a process group, so
  // they are refused.
  if (process <= 0) return crt_fail(CRT_ECHILD);
  int code = wait_exit_code(static_cast<pid_t>(process));
  if (code < 0) return -1;
  // The status is the plain exit code, not the packed waitpid value: a program that exits with 3
  // stores 3.
  if (status != nullptr) *status = code;
  return process;
}

namespace {
const char kShell[] = "/bin/sh";
}

extern "C" int crt_system(const char* command) {
  // A null command only asks whether there is a shell: 1 if it can be run, 0 if not.
  if (command == nullptr) return access(kShell, X_OK) == 0 ? 1 : 0;
  // The command goes to the interpreter whole, as the C runtime hands it
  // to its command interpreter after "/c".
  char** argv = static_cast<char**>(malloc(4 * sizeof(char*)));
  if (argv == nullptr) return crt_fail(CRT_ENOMEM);
  argv[0] = const_cast<char*>("sh");
  argv[1] = const_cast<char*>("-c");
  argv[2] = const_cast<char*>(command);
  argv[3] = nullptr;
  char* cwd = current_directory();
  pid_t pid = -1;
  // The interpreter keeps the caller's signal mask and actions.
  emu_spawn_setup setup;
  int rc = emu_spawn_setup_init(&setup);
  if (rc == 0) {
    rc = emu_spawn_setup_finish(&setup, cwd, 0, EMU_SPAWN_SIGNALS_INHERITED, 0);
    // The shell is given by its full path, so the search argument is 0.
    if (rc == 0) rc = emu_spawn_start(&setup, &pid, kShell, 0, argv, environ);
    emu_spawn_setup_release(&setup);
  }
  free(cwd);
  // Only the array was allocated. Its entries are literals and the caller's command.
  free(argv);
  if (rc != 0) return crt_fail(crt_errno_from_linux(rc));
  return wait_exit_code(pid);
}

extern "C" int _wsystem(const char16_t* command) {
  // There is no text to convert when the caller only asks whether a shell exists.
  if (command == nullptr) return crt_system(nullptr);
  return crt_through_utf8(command, crt_system);
}
