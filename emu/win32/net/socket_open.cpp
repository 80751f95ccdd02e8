// Making, shutting and closing sockets.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/net/socket.h"
#include "emu/win32/net/socket_internal.h"

extern "C" SOCKET emu_socket(int af, int type, int protocol) {
  // Close-on-exec from the start, so a child started meanwhile by another
  // thread never inherits it.
  const int fd = socket(af, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    emu_socket_fail(errno);
    return INVALID_SOCKET;
  }
  return static_cast<SOCKET>(fd);
}

extern "C" int emu_shutdown(SOCKET s, int how) {
  if (how != SD_RECEIVE && how != SD_SEND && how != SD_BOTH) return emu_socket_fail(EINVAL);
  // SD_* have the values of SHUT_RD, SHUT_WR and SHUT_RDWR.
  return shutdown(emu_socket_fd(s), how) == 0 ? 0 : emu_socket_fail(errno);
}

extern "C" int closesocket(SOCKET s) {
  const int fd = emu_socket_fd(s);
  struct stat st;
  if (fstat(fd, &st) != 0) return emu_socket_fail(errno);
  // A file or pipe descriptor given by mistake stays open, as a file
  // handle does on Windows.
  if (!S_ISSOCK(st.st_mode)) return emu_socket_fail(ENOTSOCK);
  // The descriptor is released even when close reports an error.
  return close(fd) == 0 ? 0 : emu_socket_fail(errno);
}
