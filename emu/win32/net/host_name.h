/* The host-name calls of Windows Sockets, over the system's host name and
   its resolver. glibc has its own gethostname and gethostbyname with other
   types and error reporting, so these carry the emu_ prefix. Errors go to
   the thread's last socket error (WSAGetLastError). Neither call checks
   that WSAStartup has run. */
#ifndef EMU_WIN32_HOST_NAME_H
#define EMU_WIN32_HOST_NAME_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Socket error codes of the host-name calls, with their Windows values. */
#ifndef WSAEFAULT
#define WSAEFAULT 10014
#endif
#ifndef WSAHOST_NOT_FOUND
#define WSAHOST_NOT_FOUND 11001
#endif
#ifndef WSATRY_AGAIN
#define WSATRY_AGAIN 11002
#endif
#ifndef WSANO_RECOVERY
#define WSANO_RECOVERY 11003
#endif
#ifndef WSANO_DATA
#define WSANO_DATA 11004
#endif

/* The longest host name the fixture accepts, terminator excluded. */
#define EMU_HOST_NAME_MAX 255

/* A host record in the 64-bit Windows layout. The address list holds IPv4
   addresses (h_addrtype 2, h_length 4), four bytes each in network order,
   and ends with a null pointer; the alias list is empty except for hosts
   of the fixture table below. */
typedef struct emu_hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
} HOSTENT;

/* The local host's name and its terminator in the buffer: 0; SOCKET_ERROR
   with WSAEFAULT for a missing buffer or one of fewer than length + 1
   bytes (nothing copied). */
int emu_gethostname(char* name, int namelen);

/* The record of a host, looked up by name (or dotted IPv4 address) through
   the system's resolver; a null or empty name asks for the local host. The
   record belongs to the calling thread and holds until its next call.
   The local host's own name always resolves, as on Windows: when the
   resolver does not know it, or the name was set by the fixture below, the
   record is the name itself with the loopback address. Null with
   WSAHOST_NOT_FOUND, WSATRY_AGAIN, WSANO_DATA, WSANO_RECOVERY or
   WSA_NOT_ENOUGH_MEMORY (8) when the lookup fails. */
HOSTENT* emu_gethostbyname(const char* name);

/* Test fixture: the local host's name is name from now on (null gives back
   the system's). 0, or ERROR_INVALID_PARAMETER for an empty name or one
   longer than EMU_HOST_NAME_MAX (the name then stays as it was). */
DWORD emu_set_host_name(const char* name);

/* Test fixture: the host table. emu_gethostbyname answers name, and each
   of its aliases, in any letter case, with a record of the official name
   name, the aliases and the dotted IPv4 addresses (null-terminated lists;
   null aliases for none), before it asks the resolver. Adding a name again
   replaces its record. 0; ERROR_INVALID_PARAMETER for an empty name, a
   name or alias longer than EMU_HOST_NAME_MAX, more than
   EMU_HOST_FIXTURE_LIST entries in a list, no address or one that is not
   dotted IPv4; ERROR_NOT_ENOUGH_MEMORY when the table is full. */
#define EMU_HOST_FIXTURE_HOSTS 64
#define EMU_HOST_FIXTURE_LIST 8
DWORD emu_add_host(const char* name, const char* const* aliases, const char* const* addresses);
/* Forgets every host of the table. */
void emu_clear_hosts(void);

/* Test fixture: with closed TRUE, the host table alone answers
   emu_gethostbyname: every other name, the local host's own included,
   fails at once with WSAHOST_NOT_FOUND and the system's resolver is never
   asked (made-up names would each wait for it). FALSE, the start, asks
   the resolver again. */
void emu_set_hosts_closed(BOOL closed);

#ifdef __cplusplus
}
static_assert(sizeof(HOSTENT) == 32, "HOSTENT");
#endif

#endif
