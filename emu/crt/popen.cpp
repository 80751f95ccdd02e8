// _popen, _wpopen and _pclose: a command run by /bin/sh with one end of a
// pipe as its standard input or output.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/crt/stdio_internal.h"
#include "emu/win32/process/spawn_setup.h"

// Runs a shell command on one end of a pipe and wraps the other end in a stream. The child's pid
// is kept in the stream's entry, which is how closing the stream finds the process to wait for.
// Closing the pipe comes before waiting, since a command reading its input ends only once it sees
// the end of it.
extern char** environ;

int32_t crt_wait_command(pid_t child) {
  int status = 0;
  // A signal handler can interrupt the wait, which is then started again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      errno = CRT_ECHILD;
      return -1;
    }
  }
  // A command ended by a signal has no exit code and gives -1; one that calls exit(3) gives 3.
  if (!WIFEXITED(status)) {
    errno = CRT_ECHILD;
    return -1;
  }
  return WEXITSTATUS(status);
}

// Starts sh -c command with child_end as its descriptor target; the pid or -1.
static pid_t spawn_shell(const char* command, int child_end, int target) {
  emu_spawn_setup setup;
  int rc = emu_spawn_setup_init(&setup);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  char sh[] = "sh", dash_c[] = "-c";
  char* argv[] = {sh, dash_c, const_cast<char*>(command), nullptr};
  pid_t pid = -1;
  // The command starts with the default SIGPIPE and no blocked signals,
  // whatever the calling thread has.
  rc = posix_spawn_file_actions_adddup2(&setup.actions, child_end, target);
  if (rc == 0) rc = emu_spawn_setup_finish(&setup, nullptr, 0, EMU_SPAWN_SIGNALS_PIPE, 0);
  if (rc == 0) rc = emu_spawn_start(&setup, &pid, "/bin/sh", 0, argv, environ);
  emu_spawn_setup_release(&setup);
  // The spawn calls return their error number, so it is put in errno here, still in Linux
  // numbering; _popen converts it.
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return pid;
}

extern "C" FILE* _popen(const char* command, const char* mode) {
  crt_open_mode parsed;
  if (command == nullptr || crt_parse_mode(mode, &parsed) != 0) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  // Only "r" or "w", with "t" or "b".
  int access = parsed.oflag & 3;
  if (access == _O_RDWR || (parsed.oflag & _O_APPEND) != 0 || parsed.delete_on_close) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    errno = crt_errno_from_linux(errno);
    return nullptr;
  }
  bool reading = access == _O_RDONLY;
  int mine = reading ? ends[0] : ends[1];
  int theirs = reading ? ends[1] : ends[0];
  // For "r" the command writes to ends[1] as its descriptor 1 and the stream reads ends[0]; for
  // "w" it reads ends[0] as descriptor 0.
  pid_t child = spawn_shell(command, theirs, reading ? 1 : 0);
  int err = errno;
  // While this copy of a write end stayed open, reading the stream would never meet the end of
  // input.
  close(theirs);
  if (child < 0) {
    close(mine);
    errno = crt_errno_from_linux(err);
    return nullptr;
  }
  parsed.stdio_mode[0] = reading ? 'r' : 'w';
  FILE* file = crt_stream_over_fd(mine, &parsed, CRT_STREAM_COMMAND, child);
  if (file == nullptr) {
    err = errno;
    close(mine);
    crt_wait_command(child);
    errno = err;
  }
  return file;
}

extern "C" FILE* _wpopen(const char16_t* command, const char16_t* mode) {
  char narrow_mode[CRT_MODE_MAX];
  if (command == nullptr || crt_narrow_mode(mode, narrow_mode, sizeof narrow_mode) != 0) {
    errno = CRT_EINVAL;
    return nullptr;
  }
  char* narrow = crt_to_utf8(command);
  if (narrow == nullptr) return nullptr;
  FILE* file = _popen(narrow, narrow_mode);
  int err = errno;
  free(narrow);
  errno = err;
  return file;
}

extern "C" int32_t _pclose(FILE* stream) {
  crt_stream* entry = stream != nullptr ? crt_stream_find(stream) : nullptr;
  if (entry == nullptr || (entry->flags & CRT_STREAM_COMMAND) == 0) {
    errno = CRT_EINVAL;
    return -1;
  }
  // Taken before fclose, after which the FILE address may be reused by another stream.
  entry = crt_stream_take(stream);
  pid_t child = entry->child;
  free(entry);
  fclose(stream);
  return crt_wait_command(child);
}
