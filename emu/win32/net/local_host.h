/* Shared within the Windows stand-in: the local host's name and the host
   fixture's table. */
#ifndef EMU_WIN32_LOCAL_HOST_H
#define EMU_WIN32_LOCAL_HOST_H

#include "emu/win32/net/host_name.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The local host's name into out (EMU_HOST_NAME_MAX + 1 bytes): the
   fixture's name when one is set (*from_fixture TRUE), else the system's.
   FALSE when the system cannot tell it. */
BOOL emu_local_host_name(char* out, BOOL* from_fixture);

/* The record of the fixture table's host called name (or with that
   alias), in storage of the calling thread until its next such call; null
   when the table has no such host. */
HOSTENT* emu_host_fixture_find(const char* name);

/* TRUE while the host table alone answers (emu_set_hosts_closed). */
BOOL emu_hosts_closed(void);

#ifdef __cplusplus
}
#endif

#endif
