// Making a stream record over an existing handle or socket.
#include <string.h>

#include "binding/startup/report/tk_msg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/streams/pfu_stream_internal.h"

// Builds the record that the other stream calls work on and keeps either the handle or the socket,
// as the kind says; a mismatch is reported but does not stop the work. The result is seen only in
// *stream: null means that no record could be had, and the handle or socket is then still open and
// the caller's to close.
extern "C" void pfu_fdopen(void* handle, uint64_t socket, const char* name, int32_t access, int32_t kind, int32_t mode,
                           int32_t buffer_size, PF_File_Ptr* stream) {
  if (kind == PFU_INET_Socket && handle != nullptr)
    msg_report_fatal("pfu_fdopen", "h_file != PF_NULL_Handle, while type = PFU_INET_Socket");
  else if (kind != PFU_INET_Socket && socket != PF_NULL_Descriptor)
    msg_report_fatal("pfu_fdopen", "h_file != PF_NULL_Descriptor, while type != PFU_INET_Socket");
  PF_File* file = static_cast<PF_File*>(memmgr_getmem(sizeof(PF_File)));
  *stream = file;
  if (file == nullptr) return;
  file->kind = kind;
  file->mode = mode;
  file->access = access;
  file->last_op = PFU_LAST_NONE;
  file->handle = kind == PFU_INET_Socket ? nullptr : handle;
  file->socket = kind == PFU_INET_Socket ? socket : PF_NULL_Descriptor;
  // A negative size is taken as none: the stream then works unbuffered.
  if (buffer_size > 0) {
    file->buffer = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(buffer_size)));
    // The size is set only once the buffer is there, since pfu_fread and pfu_fwrite choose the
    // buffered path by the size alone.
    if (file->buffer != nullptr) file->buffer_size = buffer_size;
  }
  if (name != nullptr) {
    size_t length = strlen(name);
    file->name = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(length + 1)));
    if (file->name != nullptr) memcpy(file->name, name, length + 1);
  }
  pfu_debug_list_add(file);
}
