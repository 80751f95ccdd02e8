// Listening sockets: the default port, listening and closing.
#include <string.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/sockets/pfu_socket_internal.h"

// Opens and closes TCP listeners on all local IPv4 addresses; pfu_listen allocates the listener
// record and pfu_close_listener must be the one to free it, while the default port is only
// reported and not applied by pfu_listen itself.
extern "C" PF_Status pfu_default_port(int32_t* port) {
  *port = PFU_DEFAULT_PORT;
  return PF_OK;
}

extern "C" PF_Status pfu_listen(int32_t backlog, int32_t* port, PF_Listener** listener) {
  if (port == nullptr || listener == nullptr || *port < 0 || *port > 65535) return PF_INVALID_ARG;
  const SOCKET s = emu_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return pfu_socket_failure(INVALID_SOCKET);
  SOCKADDR_IN address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(*port));
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (emu_bind(s, reinterpret_cast<SOCKADDR*>(&address), sizeof address) != 0) return pfu_socket_failure(s);
  // With port 0 the system picks a free port at the bind, so the real number can be read back only
  // after it.
  if (*port == 0) {
    SOCKADDR_IN bound{};
    int length = sizeof bound;
    if (emu_getsockname(s, reinterpret_cast<SOCKADDR*>(&bound), &length) != 0) return pfu_socket_failure(s);
    *port = ntohs(bound.sin_port);
  }
  if (emu_listen(s, backlog) != 0) return pfu_socket_failure(s);
  PF_Listener* record = static_cast<PF_Listener*>(memmgr_getmem(sizeof(PF_Listener)));
  if (record == nullptr) {
    // No record holds the socket yet, so it is closed here or it would leak.
    closesocket(s);
    return PF_NO_MEMORY;
  }
  // The record keeps the address as it was bound: port 0 stays 0.
  record->socket = s;
  // The length is that of the field, which must not be larger than SOCKADDR_IN.
  memcpy(record->address, &address, sizeof record->address);
  *listener = record;
  return PF_OK;
}

extern "C" PF_Status pfu_close_listener(PF_Listener** listener) {
  // Closing twice through the same pointer is harmless, because the first close sets it to null;
  // other copies of the pointer are left dangling.
  if (listener == nullptr || *listener == nullptr) return PF_OK;
  closesocket((*listener)->socket);
  memmgr_freemem(*listener);
  *listener = nullptr;
  return PF_OK;
}
