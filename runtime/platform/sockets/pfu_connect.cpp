// Connections as streams: accepted from a listener or made to a host.
#include <string.h>

#include "emu/win32/net/host_name.h"
#include "runtime/platform/sockets/pfu_socket_internal.h"

// Turns an accepted or newly made TCP connection into a stream, with pfu_socket_stream as the last
// step of both functions. Arguments are checked before a socket is touched, and each socket error
// goes through pfu_socket_failure, which is given INVALID_SOCKET when no new socket exists.
extern "C" PF_Status pfu_accept(PF_Listener* listener, int32_t access, int32_t mode, int32_t buffer_size,
                                PF_File_Ptr* stream) {
  if (listener == nullptr || stream == nullptr) return PF_INVALID_ARG;
  const SOCKET s = emu_accept(listener->socket, nullptr, nullptr);
  if (s == INVALID_SOCKET) return pfu_socket_failure(INVALID_SOCKET);
  return pfu_socket_stream(s, access, mode, buffer_size, stream);
}

extern "C" PF_Status pfu_connect(const char* host, int32_t port, int32_t access, int32_t mode, int32_t buffer_size,
                                 PF_File_Ptr* stream) {
  if (host == nullptr || stream == nullptr || port < 1 || port > 65535) return PF_INVALID_ARG;
  // Resolved before the socket is made, so an unknown name leaves nothing
  // to close.
  const HOSTENT* entry = emu_gethostbyname(host);
  // The copy below takes exactly 4 bytes, so only an IPv4 entry is accepted. Just the first
  // address in the list is tried.
  if (entry == nullptr || entry->h_addrtype != AF_INET || entry->h_length != 4 || entry->h_addr_list[0] == nullptr)
    return PF_NOT_EXIST;
  SOCKADDR_IN address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  // The resolver's address is already in network byte order, so it is copied as it is, while the
  // port needs htons.
  memcpy(&address.sin_addr, entry->h_addr_list[0], 4);
  const SOCKET s = emu_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return pfu_socket_failure(INVALID_SOCKET);
  if (emu_connect(s, reinterpret_cast<SOCKADDR*>(&address), sizeof address) != 0) return pfu_socket_failure(s);
  return pfu_socket_stream(s, access, mode, buffer_size, stream);
}
