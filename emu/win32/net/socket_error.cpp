// Winsock codes of the system's socket errors, and the failure path every
// socket call shares.
#include <errno.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/net/socket.h"
#include "emu/win32/net/socket_internal.h"

// Turns the errno of a failed system call into the code a Winsock caller expects, and a SOCKET
// into the descriptor the call needs. Codes without a case here go to the general Win32 mapping.
// emu_socket_fail stores the result as the last error and hands back SOCKET_ERROR, so a socket
// call can return its value directly.
extern "C" int emu_wsa_error_from_errno(int err) {
  switch (err) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;  // a SOCKET that names no descriptor
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    // On Linux EWOULDBLOCK is the same number as EAGAIN, so a second case for it would not
    // compile.
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    // Windows reports a write to a closed or reset connection as a reset.
    case EPIPE:
    case ECONNRESET: return WSAECONNRESET;
    case ENOMEM:
    case ENOBUFS: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return static_cast<int>(emu_win32_error_from_errno(err));
  }
}

int emu_socket_fail(int err) {
  WSASetLastError(emu_wsa_error_from_errno(err));
  return SOCKET_ERROR;
}

int emu_socket_fd(SOCKET s) {
  // The range is checked before narrowing: with a 64-bit SOCKET, 0x100000003 would otherwise
  // become descriptor 3. A system call given -1 fails with EBADF, which the mapping above turns
  // into WSAENOTSOCK.
  if (s > static_cast<SOCKET>(INT32_MAX)) return -1;
  return static_cast<int>(s);
}
