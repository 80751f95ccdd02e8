// A connection made into a stream, and the failure path every socket
// operation shares.
#include "emu/win32/core/lasterror.h"
#include "runtime/platform/sockets/pfu_socket_internal.h"

PF_Status pfu_socket_failure(SOCKET s) {
  // Taken before the close, which may set a last error of its own.
  const PF_Status status = pfu_os_failure_status();
  if (s != INVALID_SOCKET) closesocket(s);
  return status;
}

PF_Status pfu_socket_stream(SOCKET s, int32_t access, int32_t mode, int32_t buffer_size, PF_File_Ptr* stream) {
  pfu_fdopen(nullptr, s, nullptr, access, PFU_INET_Socket, mode, buffer_size, stream);
  if (*stream != nullptr) return PF_OK;
  closesocket(s);
  return PF_NO_MEMORY;
}
