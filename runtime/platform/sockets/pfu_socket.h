// TCP connections as portable streams (kind PFU_INET_Socket) and the text
// transfer over them: the bytes of a text, then one byte 0x04 that ends it.
// Windows Sockets is started at load by the base library. Every failure of
// the system answers the status of its Winsock error (pfu_os_failure_status);
// a failed listen or connect leaves no socket open.
#pragma once
#include <stdint.h>

#include "runtime/platform/streams/pfu_stream.h"

#ifdef __cplusplus
extern "C" {
#endif

// The port a listener takes when the caller has no other in mind.
#define PFU_DEFAULT_PORT 14500

// The byte that ends a text in transfer; a text may not hold it.
#define PFU_END_OF_TEXT 0x04

// A listening socket and its IPv4 address (16 bytes: family 2, the port in
// network order, address 0 for every interface, eight zero bytes) as it
// was bound.
typedef struct PF_Listener {
  uint64_t socket;
  uint8_t address[16];
} PF_Listener;

// Stores PFU_DEFAULT_PORT; 1.
PF_Status pfu_default_port(int32_t* port);

// Listens on *port of every interface with the given backlog; a port of 0
// takes any free one and stores it in *port. 1 and the listener, or the
// failure (16 for a null pointer or a port outside 0 to 65535, 20 when the
// record cannot be had) with no socket left open.
PF_Status pfu_listen(int32_t backlog, int32_t* port, PF_Listener** listener);

// Closes the socket, frees the record and clears the pointer; 1 (also for
// a null pointer).
PF_Status pfu_close_listener(PF_Listener** listener);

// The next connection of the listener as a stream with the caller's access
// (PFU_READ, PFU_WRITE, PFU_READ_WRITE), mode and buffer size. 16 for a
// null listener or stream pointer.
PF_Status pfu_accept(PF_Listener* listener, int32_t access, int32_t mode, int32_t buffer_size, PF_File_Ptr* stream);

// A connection to port of host (a name or a dotted address) as a stream
// like pfu_accept's. 5 when the name does not resolve; 16 for a null name
// or stream pointer or a port outside 1 to 65535.
PF_Status pfu_connect(const char* host, int32_t port, int32_t access, int32_t mode, int32_t buffer_size,
                      PF_File_Ptr* stream);

// Sends the rest of source to target and then 0x04: 1. A 0x04 in the
// source is reported ("'^D' is not permitted in text files") and gives 4,
// the bytes before it sent. Neither transfer flushes the target.
PF_Status pfu_fsend(PF_File_Ptr source, PF_File_Ptr target);

// pfu_fsend of the file at path (read in text mode): the open's status or
// the send's.
PF_Status pfu_send_file(const char* path, PF_File_Ptr target);

// Copies source to target up to the first 0x04, which is taken but not
// written: 1. A source that ends first gives 3, the bytes before the end
// written to target.
PF_Status pfu_freceive(PF_File_Ptr source, PF_File_Ptr target);

// pfu_freceive into a new file at path (text mode), closed afterwards:
// the open's status, the receive's, or, when only the closing flush fails,
// the flush's. A source that ends without 0x04 leaves the bytes it gave in
// the file and gives 3.
PF_Status pfu_receive_file(PF_File_Ptr source, const char* path);

#ifdef __cplusplus
}
static_assert(sizeof(PF_Listener) == 24, "PF_Listener");
#endif
