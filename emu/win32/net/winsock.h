/* Windows Sockets start-up and clean-up over the BSD sockets of the system:
   the library needs no set-up, so start-up only counts its users. */
#ifndef EMU_WIN32_WINSOCK_H
#define EMU_WIN32_WINSOCK_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SOCKET_ERROR (-1)
#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

/* Socket error codes, with their Windows values. */
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#ifndef WSAEFAULT
#define WSAEFAULT 10014
#endif
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEPFNOSUPPORT 10046
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTDOWN 10064
#define WSAEHOSTUNREACH 10065
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093

#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | (((WORD)(BYTE)(high)) << 8)))

typedef struct emu_wsadata {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
} WSADATA, *LPWSADATA;

/* Counts one user. The version granted is the one asked for, up to 2.2;
   a request below 1.0 gives WSAVERNOTSUPPORTED, a null record
   WSAEINVAL (errors are returned, not stored). 0 on success. */
int WSAStartup(WORD version_requested, LPWSADATA data);

/* Takes one user off the count: 0, or SOCKET_ERROR with the error
   WSANOTINITIALISED when there is none. */
int WSACleanup(void);

/* The calling thread's last socket error (the thread's last error). */
int WSAGetLastError(void);
void WSASetLastError(int error);

/* Test switches, each for the next call only (0 disarms): that WSAStartup
   returns `error` without counting a user, or that WSACleanup fails with
   `error` as the last error without taking one off the count. */
void emu_wsa_fail_next_startup(int32_t error);
void emu_wsa_fail_next_cleanup(int32_t error);

#ifdef __cplusplus
}
static_assert(sizeof(WSADATA) == 408, "WSADATA");
#endif

#endif
