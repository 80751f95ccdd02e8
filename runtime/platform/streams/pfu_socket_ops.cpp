// The default transfers of TCP streams: the socket is a descriptor of this
// system. Failures set the thread's last error to the Windows socket error.
#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

#include "emu/win32/lasterror.h"
#include "runtime/platform/streams/pfu_stream.h"

namespace {

// Provides the send, receive and close calls that TCP streams use until another table is
// installed. Each one makes the system call and, on failure, turns errno into a Windows code in
// the thread's last error before returning a negative result. A caller fetches the table in force
// from pfu_socket_ops.
void set_socket_error(int err) {
  switch (err) {
    case ECONNRESET:
    case EPIPE: SetLastError(10054); break;
    case ECONNREFUSED: SetLastError(10061); break;
    case ETIMEDOUT: SetLastError(10060); break;
    case EBADF:
    case ENOTSOCK: SetLastError(10038); break;
    default: SetLastError(emu_win32_error_from_errno(err)); break;
  }
}

int32_t default_send(uint64_t socket, const char* bytes, int32_t count) {
  ssize_t sent;
  do {
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE, reported as 10054, instead of
    // raising SIGPIPE.
    sent = ::send(static_cast<int>(socket), bytes, static_cast<size_t>(count), MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) set_socket_error(errno);
  return static_cast<int32_t>(sent);
}

int32_t default_recv(uint64_t socket, char* bytes, int32_t count) {
  ssize_t got;
  do {
    got = ::recv(static_cast<int>(socket), bytes, static_cast<size_t>(count), 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) set_socket_error(errno);
  return static_cast<int32_t>(got);
}

int32_t default_close(uint64_t socket) {
  if (::close(static_cast<int>(socket)) == 0) return 0;
  set_socket_error(errno);
  return -1;
}

const PF_Socket_Ops default_ops = {default_send, default_recv, default_close};
const PF_Socket_Ops* current_ops = &default_ops;

}  // namespace

// Only the pointer is kept, so the table must outlive its use; null restores the defaults.
extern "C" void pfu_set_socket_ops(const PF_Socket_Ops* ops) { current_ops = ops != nullptr ? ops : &default_ops; }

extern "C" const PF_Socket_Ops* pfu_socket_ops(void) { return current_ops; }
