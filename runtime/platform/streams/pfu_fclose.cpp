// Closing a stream: the last flush, then the handle or socket (unless
// borrowed), the list entry, the buffer, the name and the record.
#include "emu/win32/core/handle.h"
#include "emu/win32/net/socket.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/streams/pfu_stream_internal.h"

extern "C" PF_Status pfu_fclose(PF_File_Ptr* stream) {
  if (stream == nullptr || *stream == nullptr) return PF_NO_CHANGE;
  PF_File* file = *stream;
  *stream = nullptr;
  PF_Status status = pfu_fflush(file);
  if (!pfu_is_borrowed(file)) {
    if (file->kind == PFU_INET_Socket) {
      if (file->socket != PF_NULL_Descriptor) closesocket(file->socket);
    } else if (file->handle != nullptr && !CloseHandle(file->handle) && status == PF_OK) {
      // The close of a file is the last of its writes.
      status = pfu_os_failure_status();
    }
  }
  pfu_debug_list_remove(file);
  memmgr_freemem(file->buffer);
  memmgr_freemem(file->name);
  memmgr_freemem(file);
  return status;
}
