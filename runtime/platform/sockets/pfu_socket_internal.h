// Internal to runtime/platform: what the socket operations share.
#pragma once
#include "emu/win32/net/socket.h"
#include "runtime/platform/sockets/pfu_socket.h"

// The status of the socket call that just failed; the socket, when there
// is one, is closed first (its close does not change the status).
PF_Status pfu_socket_failure(SOCKET s);

// The connection s as a stream of kind PFU_INET_Socket: 1, or 20 with s
// closed when the record cannot be had.
PF_Status pfu_socket_stream(SOCKET s, int32_t access, int32_t mode, int32_t buffer_size, PF_File_Ptr* stream);
