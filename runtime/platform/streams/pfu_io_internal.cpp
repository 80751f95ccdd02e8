// The operating-system transfers under the streams: ReadFile and WriteFile
// for handles, the Windows Sockets calls for TCP streams.
#include "binding/startup/report/tk_msg.h"
#include "emu/win32/files/fileio.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/net/socket.h"
#include "runtime/platform/streams/pfu_stream_internal.h"

// Both transfers bypass the stream's buffer and leave last_op, pending and offset to their
// callers. They report the byte count apart from the status, which lets pfu_fflush advance past
// what a failed write did pass.
extern "C" PF_Status pfu_write_internal(PF_File_Ptr stream, const char* bytes, int32_t count, int32_t* passed) {
  *passed = 0;
  if (!pfu_is_write_open(stream)) {
    msg_report_fatal("pfu_write_internal", "write to a file which is not write-open.");
    return PF_TRAP;
  }
  if (count <= 0) return PF_OK;
  if (stream->kind == PFU_INET_Socket) {
    // One send may take only part of the bytes, so the loop goes on from *passed until all are
    // gone.
    while (*passed < count) {
      int32_t sent = emu_send(stream->socket, bytes + *passed, count - *passed, 0);
      if (sent <= 0) return pfu_os_failure_status();
      *passed += sent;
    }
    return PF_OK;
  }
  DWORD done = 0;
  BOOL ok = WriteFile(stream->handle, bytes, static_cast<DWORD>(count), &done, nullptr);
  *passed = static_cast<int32_t>(done);
  // A write that stores fewer bytes than asked counts as a failure too.
  return ok && *passed == count ? PF_OK : pfu_os_failure_status();
}

extern "C" PF_Status pfu_read_internal(PF_File_Ptr stream, char* bytes, int32_t count, int32_t* got) {
  *got = 0;
  if (!pfu_is_read_open(stream)) {
    msg_report_fatal("pfu_read_internal", "read from a file which is not read-open.");
    return PF_TRAP;
  }
  // An empty request returns here, so that zero bytes further down can only mean the end of the
  // data.
  if (count <= 0) return PF_OK;
  if (stream->kind == PFU_INET_Socket) {
    // One receive may give fewer bytes than count; read_direct_repeated loops where the full count
    // is wanted.
    int32_t received = emu_recv(stream->socket, bytes, count, 0);
    if (received < 0) return pfu_os_failure_status();
    *got = received;
  } else {
    DWORD done = 0;
    if (!ReadFile(stream->handle, bytes, static_cast<DWORD>(count), &done, nullptr)) {
      // The writers of a pipe are gone: that is its end of data.
      if (GetLastError() != ERROR_BROKEN_PIPE) return pfu_os_failure_status();
      done = 0;
    }
    *got = static_cast<int32_t>(done);
  }
  return *got > 0 ? PF_OK : PF_EOF;
}
