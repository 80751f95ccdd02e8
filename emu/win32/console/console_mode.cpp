// The standard handles and the console modes over the terminal settings.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "emu/win32/console/console.h"
#include "emu/win32/files/fileio.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"

namespace {

// Maps the standard streams to cached file handles and translates console mode bits to and from
// termios flags. GetStdHandle answers with a SetStdHandle override first, then the cached handle,
// making one from a duplicated descriptor when needed. The mode calls get the terminal's
// descriptor from terminal_of and let is_output choose between output and input flags. One lock
// guards the handle tables and the presence flag, which neither GetStdHandle nor the mode calls
// consult.
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
HANDLE g_std[3] = {nullptr, nullptr, nullptr};
// Handles SetStdHandle put in place of the process's own.
HANDLE g_set[3] = {nullptr, nullptr, nullptr};
// Kept apart from g_set because null is a valid override, distinct from having none.
bool g_is_set[3] = {false, false, false};
BOOL g_console = TRUE;

// The handle's terminal descriptor; -1 with the error set.
int terminal_of(HANDLE h) {
  // The last error is put back after the lookup, so a successful call leaves the caller's value as
  // it was.
  const DWORD kept = GetLastError();
  const int fd = emu_fd_of_handle(h);
  SetLastError(kept);
  termios t;
  if (fd < 0 || tcgetattr(fd, &t) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  return fd;
}

bool is_output(HANDLE h, int fd) {
  pthread_mutex_lock(&g_lock);
  // Compares with the cached handles, not the overrides. A terminal opened read-write counts as
  // output only when it is one of these two, since its access mode is not O_WRONLY.
  const bool standard_output = h == g_std[1] || h == g_std[2];
  pthread_mutex_unlock(&g_lock);
  return standard_output || (fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY;
}

}  // namespace

extern "C" HANDLE GetStdHandle(DWORD which) {
  if (which != STD_INPUT_HANDLE && which != STD_OUTPUT_HANDLE && which != STD_ERROR_HANDLE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  // Unsigned wraparound gives the index: for STD_ERROR_HANDLE, -10 - (-12) = 2.
  const int fd = static_cast<int>(static_cast<DWORD>(-10) - which);  // 0, 1, 2
  pthread_mutex_lock(&g_lock);
  if (g_is_set[fd]) {
    HANDLE set = g_set[fd];
    pthread_mutex_unlock(&g_lock);
    return set;
  }
  HANDLE h = g_std[fd];
  // A cached handle whose kind is no longer file, as after a close, is dropped. The slot is
  // cleared first, so a failed duplication answers null and the next call tries again.
  if (h == nullptr || emu_handle_kind(h) != EMU_HANDLE_FILE) {
    h = nullptr;
    g_std[fd] = nullptr;
    // A copy above 2, close-on-exec like every descriptor of a handle,
    // while the descriptor itself stays as the process has it.
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    struct stat st;
    if (copy >= 0) {
      const BOOL is_pipe = fstat(copy, &st) == 0 && S_ISFIFO(st.st_mode);
      h = g_std[fd] = emu_fd_handle_new(copy, is_pipe, FALSE);
    }
  }
  pthread_mutex_unlock(&g_lock);
  return h;
}

extern "C" BOOL GetConsoleMode(HANDLE console, LPDWORD mode) {
  const int fd = terminal_of(console);
  if (fd < 0) return FALSE;
  // Checked after the handle, so a null pointer with a non-terminal handle reports
  // ERROR_INVALID_HANDLE.
  if (mode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  termios t;
  tcgetattr(fd, &t);
  if (is_output(console, fd)) {
    *mode = ENABLE_WRAP_AT_EOL_OUTPUT | ((t.c_oflag & OPOST) ? ENABLE_PROCESSED_OUTPUT : 0);
    return TRUE;
  }
  *mode = ((t.c_lflag & ISIG) ? ENABLE_PROCESSED_INPUT : 0) | ((t.c_lflag & ICANON) ? ENABLE_LINE_INPUT : 0) |
          ((t.c_lflag & ECHO) ? ENABLE_ECHO_INPUT : 0);
  return TRUE;
}

extern "C" BOOL SetConsoleMode(HANDLE console, DWORD mode) {
  const int fd = terminal_of(console);
  if (fd < 0) return FALSE;
  termios t;
  tcgetattr(fd, &t);
  if (is_output(console, fd)) {
    t.c_oflag = (mode & ENABLE_PROCESSED_OUTPUT) ? t.c_oflag | OPOST : t.c_oflag & ~static_cast<tcflag_t>(OPOST);
  } else {
    if ((mode & ENABLE_ECHO_INPUT) && !(mode & ENABLE_LINE_INPUT)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const tcflag_t flags[][2] = {
        {ENABLE_PROCESSED_INPUT, ISIG}, {ENABLE_LINE_INPUT, ICANON}, {ENABLE_ECHO_INPUT, ECHO}};
    // Works on the settings just read, so other local flags stay: mode 0x0003 sets ISIG and ICANON
    // and clears ECHO.
    for (const auto& f : flags) t.c_lflag = (mode & f[0]) ? t.c_lflag | f[1] : t.c_lflag & ~f[1];
  }
  int rc;
  do {
    rc = tcsetattr(fd, TCSANOW, &t);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    SetLastError(emu_win32_error_from_errno(errno));
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL SetStdHandle(DWORD which, HANDLE handle) {
  if (which != STD_INPUT_HANDLE && which != STD_OUTPUT_HANDLE && which != STD_ERROR_HANDLE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const int fd = static_cast<int>(static_cast<DWORD>(-10) - which);
  pthread_mutex_lock(&g_lock);
  g_set[fd] = handle;
  g_is_set[fd] = true;
  pthread_mutex_unlock(&g_lock);
  return TRUE;
}

extern "C" BOOL AllocConsole(void) {
  pthread_mutex_lock(&g_lock);
  const BOOL made = !g_console;
  if (made) {
    g_console = TRUE;
    // Clearing the flags is enough, as g_set is read only where its flag is set.
    for (bool& set : g_is_set) set = false;
  }
  pthread_mutex_unlock(&g_lock);
  if (!made) SetLastError(ERROR_ACCESS_DENIED);
  return made;
}

extern "C" BOOL FreeConsole(void) {
  pthread_mutex_lock(&g_lock);
  const BOOL had = g_console;
  // Overrides stay in force here; the next successful AllocConsole drops them.
  g_console = FALSE;
  pthread_mutex_unlock(&g_lock);
  if (!had) SetLastError(ERROR_INVALID_PARAMETER);
  return had;
}

extern "C" BOOL emu_console_present(void) {
  pthread_mutex_lock(&g_lock);
  const BOOL present = g_console;
  pthread_mutex_unlock(&g_lock);
  return present;
}

// Changes presence alone: unlike AllocConsole, setting it to TRUE keeps the SetStdHandle
// overrides.
extern "C" void emu_console_set_present(BOOL present) {
  pthread_mutex_lock(&g_lock);
  g_console = present ? TRUE : FALSE;
  pthread_mutex_unlock(&g_lock);
}
