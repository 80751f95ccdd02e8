// Anonymous pipes, as handles and as a pair of streams.
#include "emu/win32/files/fileio.h"
#include "emu/win32/core/handle.h"
#include "runtime/platform/streams/pfu_stream_internal.h"

// Creates the pipe as two raw handles, which pfu_pipe then wraps in an unnamed write stream and
// read stream. pfu_pipe gives both streams or neither: when one record is missing, both ends are
// closed and both pointers are null.
extern "C" PF_Status pfu_make_pipe(void** read_handle, void** write_handle) {
  if (read_handle == nullptr || write_handle == nullptr) return PF_INVALID_ARG;
  // TRUE lets child processes inherit both ends. A reader sees the end of the data only after
  // every copy of the write handle is closed, inherited ones included.
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE r = nullptr, w = nullptr;
  if (!CreatePipe(&r, &w, &inherit, 0)) return pfu_os_failure_status();
  *read_handle = r;
  *write_handle = w;
  return PF_OK;
}

extern "C" PF_Status pfu_pipe(int32_t write_mode, int32_t read_mode, int32_t write_buffer_size,
                              int32_t read_buffer_size, PF_File_Ptr* write_stream, PF_File_Ptr* read_stream) {
  if (write_stream == nullptr || read_stream == nullptr) return PF_INVALID_ARG;
  *write_stream = *read_stream = nullptr;
  // Refused before the pipe exists, so nothing needs closing; pfu_fdopen itself would take a
  // negative size as unbuffered.
  if (write_buffer_size < 0 || read_buffer_size < 0) return PF_INVALID_ARG;
  void *r = nullptr, *w = nullptr;
  PF_Status status = pfu_make_pipe(&r, &w);
  if (status != PF_OK) return status;
  pfu_fdopen(w, PF_NULL_Descriptor, nullptr, PFU_WRITE, PFU_PIPE, write_mode, write_buffer_size, write_stream);
  pfu_fdopen(r, PF_NULL_Descriptor, nullptr, PFU_READ, PFU_PIPE, read_mode, read_buffer_size, read_stream);
  if (*write_stream == nullptr || *read_stream == nullptr) {
    // Closing a stream closes its handle; a missing record leaves it to us.
    if (*write_stream != nullptr)
      pfu_fclose(write_stream);
    else
      CloseHandle(w);
    if (*read_stream != nullptr)
      pfu_fclose(read_stream);
    else
      CloseHandle(r);
    return PF_NO_MEMORY;
  }
  return PF_OK;
}
