/* The network as the emulation keeps it: the network root (path.h) holds
   a directory per server and, in each, a directory per share. Drives
   connected to a share say so in their facts (volume.h, remote_name).
   - WNetGetConnection: the remote name behind a network drive;
   - WNetOpenEnum / WNetEnumResource / WNetCloseEnum: the servers of the
     network ("\\server") and the shares of a server ("\\server\share");
   - the built-in module "NETAPI32" (LoadLibraryA loads it without the
     loader; GetModuleHandle finds it only while loaded): NetRemoteTOD,
     the time of day of a server (its directory under the network root)
     by the local clock moved by emu_net_set_server_offset, and
     NetApiBufferFree. */
#ifndef EMU_WIN32_NETWORK_H
#define EMU_WIN32_NETWORK_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ERROR_BAD_DEVICE 1200u
#define ERROR_NO_NETWORK 1222u
#define ERROR_NOT_CONNECTED 2250u

#define RESOURCE_CONNECTED 1u
#define RESOURCE_GLOBALNET 2u
#define RESOURCE_CONTEXT 5u
#define RESOURCETYPE_ANY 0u
#define RESOURCETYPE_DISK 1u
#define RESOURCEUSAGE_CONNECTABLE 1u
#define RESOURCEUSAGE_CONTAINER 2u
#define RESOURCEDISPLAYTYPE_SERVER 2u
#define RESOURCEDISPLAYTYPE_SHARE 3u

typedef struct _NETRESOURCEA {
  DWORD dwScope;
  DWORD dwType;
  DWORD dwDisplayType;
  DWORD dwUsage;
  LPSTR lpLocalName;
  LPSTR lpRemoteName;
  LPSTR lpComment;
  LPSTR lpProvider;
} NETRESOURCEA, *LPNETRESOURCEA;

/* The remote name ("\\server\share") of the drive "X:" (the drive's facts);
   NO_ERROR, ERROR_NOT_CONNECTED for a drive that is no network drive,
   ERROR_BAD_DEVICE for a name that is no drive, ERROR_MORE_DATA with
   *length set to the size needed when the buffer is too small. */
DWORD WNetGetConnectionA(LPCSTR local, LPSTR remote, LPDWORD length);

/* Scope RESOURCE_CONTEXT (no resource): the servers; RESOURCE_GLOBALNET
   with a container resource whose remote name is "\\server": its shares.
   ERROR_NO_NETWORK without a network root, ERROR_BAD_NETPATH for a server
   that is not there, ERROR_INVALID_PARAMETER otherwise. The names are read
   when the enumeration opens. */
DWORD WNetOpenEnumA(DWORD scope, DWORD type, DWORD usage, LPNETRESOURCEA resource, HANDLE* enumeration);
/* As many resources as *count asks (0xFFFFFFFF: as many as fit) into the
   buffer, records first and their texts at its end; *count := the number
   given. ERROR_NO_MORE_ITEMS after the last, ERROR_MORE_DATA with
   *buffer_size set when not even one fits, ERROR_INVALID_HANDLE. */
DWORD WNetEnumResourceA(HANDLE enumeration, LPDWORD count, LPVOID buffer, LPDWORD buffer_size);
DWORD WNetCloseEnum(HANDLE enumeration);

/* NETAPI32's time of day of a server. */
typedef struct _TIME_OF_DAY_INFO {
  DWORD tod_elapsedt; /* seconds since 1970-01-01 UTC */
  DWORD tod_msecs;
  DWORD tod_hours;
  DWORD tod_mins;
  DWORD tod_secs;
  DWORD tod_hunds;
  LONG tod_timezone;
  DWORD tod_tinterval;
  DWORD tod_day;
  DWORD tod_month;
  DWORD tod_year;
  DWORD tod_weekday;
} TIME_OF_DAY_INFO;
/* 0 with *buffer a TIME_OF_DAY_INFO to free with NetApiBufferFree;
   ERROR_BAD_NETPATH for a server that is not there. */
typedef DWORD (*NetRemoteTOD_fn)(LPCWSTR server, BYTE** buffer);
typedef DWORD (*NetApiBufferFree_fn)(LPVOID buffer);

/* Test fixture: the servers' clocks run this many seconds ahead of the
   local one (behind when negative). */
void emu_net_set_server_offset(int64_t seconds);

#ifdef __cplusplus
}
static_assert(sizeof(NETRESOURCEA) == 48, "NETRESOURCEA");
static_assert(sizeof(TIME_OF_DAY_INFO) == 48, "TIME_OF_DAY_INFO");
#endif

#endif
