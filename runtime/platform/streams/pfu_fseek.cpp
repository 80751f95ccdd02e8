// Positioning a file stream, asking its position and cutting it short.
#include "binding/startup/report/tk_msg.h"
#include "emu/win32/files/fileio.h"
#include "emu/win32/core/lasterror.h"
#include "runtime/platform/streams/pfu_stream_internal.h"

namespace {

// Moves the operating-system position; false after a failure.
bool move_to(PF_File_Ptr stream, int64_t distance, DWORD method, int64_t* at) {
  // The distance goes in as two 32-bit halves: -10 becomes high -1 and low 0xFFFFFFF6.
  LONG high = static_cast<LONG>(distance >> 32);
  DWORD low = SetFilePointer(stream->handle, static_cast<LONG>(distance & 0xFFFFFFFF), &high, method);
  // 0xFFFFFFFF can also be the low half of a valid position, so the last error has to decide.
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return false;
  // high now holds the upper half of the new position; low is unsigned and so adds no sign bits.
  if (at != nullptr) *at = (static_cast<int64_t>(high) << 32) | low;
  return true;
}

}  // namespace

extern "C" PF_Status pfu_fseek(PF_File_Ptr stream, int32_t offset, int32_t origin) {
  if (stream == nullptr) {
    msg_report_fatal("pfu_fseek", "NULL PF_File_Ptr");
    return PF_TRAP;
  }
  if (stream->kind != PFU_DISK_FILE) {
    msg_report_fatal("pfu_fseek", "attempt to seek on pipe");
    return PF_TRAP;
  }
  if (origin < 0 || origin > 2) return PF_INVALID_ARG;
  // The system's position is ahead of the delivered bytes by those read
  // ahead: a relative move counts from the next byte the caller would get.
  int64_t distance = offset;
  // With 100 bytes read from the start and 70 of them pending, the caller stands at 30; a move by
  // 5 becomes -65 from 100 and lands at 35.
  if (origin == 1 && stream->last_op == PFU_LAST_READ) distance -= stream->pending;
  // Must follow the line above, as the flush clears pending and last_op. It also writes held bytes
  // at their old place before the move, and afterwards either a read or a write may come next.
  PF_Status status = pfu_fflush(stream);
  if (status != PF_OK) return status;
  if (!move_to(stream, distance, static_cast<DWORD>(origin), nullptr)) return pfu_os_failure_status();
  return PF_OK;
}

extern "C" int32_t pfu_ftell(PF_File_Ptr stream) {
  if (stream == nullptr) {
    msg_report_fatal("pfu_ftell", "NULL PF_File_Ptr");
    return -1;
  }
  if (stream->kind != PFU_DISK_FILE) {
    msg_report_fatal("pfu_ftell", "attempt to call on pipe.");
    return -1;
  }
  int64_t at = 0;
  if (!move_to(stream, 0, FILE_CURRENT, &at)) return -1;
  if (stream->last_op == PFU_LAST_READ) at -= stream->pending;
  // Only the bytes from offset on are still unwritten: a system position of 200 with pending 40
  // and offset 10, as a partly failed flush leaves them, gives 230.
  if (stream->last_op == PFU_LAST_WRITE) at += stream->pending - stream->offset;
  return at >= 0 && at <= INT32_MAX ? static_cast<int32_t>(at) : -1;
}

extern "C" PF_Status pfu_ftruncate(PF_File_Ptr stream, int32_t length) {
  if (stream == nullptr) {
    msg_report_fatal("pfu_ftruncate", "NULL PF_File_Ptr");
    return PF_TRAP;
  }
  if (stream->kind == PFU_INET_Socket) {
    msg_report_fatal("pfu_ftruncate", "file must be text or binary");
    return PF_TRAP;
  }
  if (!pfu_is_write_open(stream)) {
    msg_report_fatal("pfu_ftruncate", "file must be open for write");
    return PF_TRAP;
  }
  if (length < 0) return PF_INVALID_ARG;
  // Held bytes go out before the cut; flushed later, they would land behind the new end.
  PF_Status status = pfu_fflush(stream);
  if (status != PF_OK) return status;
  // SetEndOfFile cuts at the current position, so the move comes first, and the stream is left
  // standing at length.
  if (!move_to(stream, length, FILE_BEGIN, nullptr) || !SetEndOfFile(stream->handle)) return pfu_os_failure_status();
  return PF_OK;
}
