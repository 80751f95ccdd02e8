// Sending and receiving on a connection.
#include <errno.h>

#include "emu/win32/net/socket.h"
#include "emu/win32/net/socket_internal.h"

extern "C" int emu_send(SOCKET s, const char* buf, int len, int flags) {
  if (len < 0) return emu_socket_fail(EINVAL);
  if (buf == nullptr && len > 0) return emu_socket_fail(EFAULT);
  const int fd = emu_socket_fd(s);
  // A blocking Windows send returns once everything is sent; the system's
  // may stop early on a signal, so the rest goes out in further calls.
  int sent = 0;
  do {
    const ssize_t n = send(fd, buf + sent, static_cast<size_t>(len - sent), flags | MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return emu_socket_fail(errno);
    }
    sent += static_cast<int>(n);
  } while (sent < len);
  return sent;
}

extern "C" int emu_recv(SOCKET s, char* buf, int len, int flags) {
  if (len < 0) return emu_socket_fail(EINVAL);
  if (buf == nullptr && len > 0) return emu_socket_fail(EFAULT);
  const int fd = emu_socket_fd(s);
  for (;;) {
    const ssize_t n = recv(fd, buf, static_cast<size_t>(len), flags);
    if (n >= 0) return static_cast<int>(n);
    if (errno != EINTR) return emu_socket_fail(errno);
  }
}
