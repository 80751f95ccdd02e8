// What the socket calls of this folder share.
#pragma once
#include "emu/win32/net/socket.h"

// Stores the Winsock code of the system error err as the last error and
// returns SOCKET_ERROR.
int emu_socket_fail(int err);

// The descriptor a SOCKET names, or -1 for a value no descriptor has
// (INVALID_SOCKET among them); callers then fail with EBADF.
int emu_socket_fd(SOCKET s);
