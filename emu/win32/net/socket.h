/* The TCP calls of Windows Sockets over the system's sockets. glibc has its
   own socket, bind, send ... with other types and error reporting, so these
   carry the emu_ prefix (closesocket has no namesake and keeps its name).
   A SOCKET is the descriptor as a UINT_PTR, INVALID_SOCKET all ones; every
   socket made here is close-on-exec. A failure returns SOCKET_ERROR (or
   INVALID_SOCKET) with its Winsock code (WSAEADDRINUSE, WSAECONNREFUSED ...)
   as the thread's last error; a success leaves the last error alone. No
   call checks that WSAStartup has run.

   The address records are the system's: on this machine sockaddr and
   sockaddr_in have the Windows layout (16 bytes, the family 2-byte first,
   then the port and the IPv4 address in network order). */
#ifndef EMU_WIN32_SOCKET_H
#define EMU_WIN32_SOCKET_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "emu/win32/core/types.h"
#include "emu/win32/net/winsock.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET (~(SOCKET)0)

typedef struct sockaddr SOCKADDR;
typedef struct sockaddr_in SOCKADDR_IN;
typedef struct in_addr IN_ADDR;

/* How emu_shutdown ends a connection. */
#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2

/* A new socket (close-on-exec). */
SOCKET emu_socket(int af, int type, int protocol);

/* Binds to a local address. As on Windows, an address whose earlier
   connections are still waiting out their close can be bound again; one a
   listening socket holds gives WSAEADDRINUSE. */
int emu_bind(SOCKET s, const SOCKADDR* name, int namelen);
int emu_listen(SOCKET s, int backlog);
/* The bound address; *namelen (in: room, out: size) below 16 gives
   WSAEFAULT. */
int emu_getsockname(SOCKET s, SOCKADDR* name, int* namelen);
/* The next connection (close-on-exec); addr and addrlen may be null. */
SOCKET emu_accept(SOCKET s, SOCKADDR* addr, int* addrlen);
int emu_connect(SOCKET s, const SOCKADDR* name, int namelen);

/* Blocks until every byte went out (or the connection fails): the count
   sent. Never raises SIGPIPE: a write to a connection that is reset or
   shut for sending gives WSAECONNRESET. */
int emu_send(SOCKET s, const char* buf, int len, int flags);
/* Up to len bytes: their count, 0 when the peer has finished sending. */
int emu_recv(SOCKET s, char* buf, int len, int flags);

int emu_shutdown(SOCKET s, int how);
/* Closes a socket; a descriptor that is not a socket is left open and gives
   WSAENOTSOCK. */
int closesocket(SOCKET s);

/* The Winsock code of a system error number (WSAENOBUFS for ENOMEM, ...);
   codes without a Winsock namesake map as emu_win32_error_from_errno. */
int emu_wsa_error_from_errno(int err);

#ifdef __cplusplus
}
static_assert(sizeof(SOCKADDR) == 16 && sizeof(SOCKADDR_IN) == 16, "Windows socket address size");
static_assert(offsetof(SOCKADDR_IN, sin_port) == 2 && offsetof(SOCKADDR_IN, sin_addr) == 4, "sockaddr_in layout");
static_assert(sizeof(SOCKET) == 8, "SOCKET");
#endif

#endif
