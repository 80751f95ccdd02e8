// Binding, listening, accepting and connecting.
#include <errno.h>
#include <poll.h>

#include "emu/win32/net/socket.h"
#include "emu/win32/net/socket_internal.h"

namespace {

// An address length from the caller: below zero it names no record.
bool address_length(int namelen, socklen_t* length) {
  if (namelen < 0) return false;
  *length = static_cast<socklen_t>(namelen);
  return true;
}

}  // namespace

extern "C" int emu_bind(SOCKET s, const SOCKADDR* name, int namelen) {
  const int fd = emu_socket_fd(s);
  socklen_t length;
  if (!address_length(namelen, &length)) return emu_socket_fail(EFAULT);
  // Windows binds a port whose old connections wait out their close; the
  // system needs SO_REUSEADDR for that, and still refuses a port that a
  // listening socket holds.
  const int on = 1;
  if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  return bind(fd, name, length) == 0 ? 0 : emu_socket_fail(errno);
}

extern "C" int emu_listen(SOCKET s, int backlog) {
  return listen(emu_socket_fd(s), backlog) == 0 ? 0 : emu_socket_fail(errno);
}

extern "C" int emu_getsockname(SOCKET s, SOCKADDR* name, int* namelen) {
  if (name == nullptr || namelen == nullptr || *namelen < static_cast<int>(sizeof(SOCKADDR)))
    return emu_socket_fail(EFAULT);
  socklen_t length = static_cast<socklen_t>(*namelen);
  if (getsockname(emu_socket_fd(s), name, &length) != 0) return emu_socket_fail(errno);
  *namelen = static_cast<int>(length);
  return 0;
}

extern "C" SOCKET emu_accept(SOCKET s, SOCKADDR* addr, int* addrlen) {
  if (addr != nullptr && (addrlen == nullptr || *addrlen < static_cast<int>(sizeof(SOCKADDR)))) {
    emu_socket_fail(EFAULT);
    return INVALID_SOCKET;
  }
  socklen_t length = addrlen != nullptr ? static_cast<socklen_t>(*addrlen) : 0;
  int fd;
  do {
    fd = accept4(emu_socket_fd(s), addr, addr != nullptr ? &length : nullptr, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    emu_socket_fail(errno);
    return INVALID_SOCKET;
  }
  if (addr != nullptr) *addrlen = static_cast<int>(length);
  return static_cast<SOCKET>(fd);
}

extern "C" int emu_connect(SOCKET s, const SOCKADDR* name, int namelen) {
  socklen_t length;
  if (!address_length(namelen, &length)) return emu_socket_fail(EFAULT);
  // An interrupted connect goes on in the background; Windows has no
  // interruption, so the call waits for it as a blocking connect would.
  if (connect(emu_socket_fd(s), name, length) == 0) return 0;
  if (errno != EINTR) return emu_socket_fail(errno);
  const int fd = emu_socket_fd(s);
  for (;;) {
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, -1) < 0) {
      if (errno == EINTR) continue;
      return emu_socket_fail(errno);
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return emu_socket_fail(errno);
    return error == 0 ? 0 : emu_socket_fail(error);
  }
}
