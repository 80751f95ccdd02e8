// A whole small file read by open, status, reads and close, each through
// the seam.
#include "emu/host/host_file_text.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "emu/win32/core/sys_seam.h"

namespace zozhost {

FileRead read_file_text(const std::string& path, size_t limit, std::string* text) {
  const int fd = emu_sys_open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileRead::cannot_open;
  struct stat st;
  FileRead result = FileRead::ok;
  if (emu_sys_fstat(fd, &st) != 0)
    result = FileRead::cannot_open;
  else if (S_ISDIR(st.st_mode))
    result = FileRead::folder;
  else if (!S_ISREG(st.st_mode))
    result = FileRead::not_regular;
  char buffer[4096];
  size_t taken = 0;
  while (result == FileRead::ok) {
    const ssize_t n = emu_sys_read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = FileRead::read_error;
    if (n <= 0) break;
    taken += static_cast<size_t>(n);
    if (taken > limit)
      result = FileRead::too_large;
    else
      text->append(buffer, static_cast<size_t>(n));
  }
  const int err = errno;
  // Only read from: a failed close loses nothing, but is still reported
  // where the read had gone well, as a seam failure must reach the caller.
  if (emu_sys_close(fd) != 0 && result == FileRead::ok) return FileRead::read_error;
  errno = err;
  return result;
}

}  // namespace zozhost
