// Buffered reading. In text mode every CR is dropped. Requests larger than
// half the buffer go straight to the caller's memory.
#include <stdint.h>
#include <string.h>

#include "binding/startup/report/tk_msg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/streams/pfu_stream_internal.h"

namespace {

constexpr int32_t kWorkArea = 8192;
// The largest heap work area of a direct text read; longer requests loop.
constexpr int32_t kLargeWorkArea = 1 << 20;

// Moves buffered bytes to out, up to wanted (CR dropped in text mode).
// Returns the bytes stored.
int32_t take_buffered(PF_File_Ptr stream, char* out, int32_t wanted) {
  const char* from = stream->buffer + stream->offset;
  if (stream->mode != PFU_TEXT) {
    int32_t n = wanted < stream->pending ? wanted : stream->pending;
    memcpy(out, from, static_cast<size_t>(n));
    stream->offset += n;
    stream->pending -= n;
    return n;
  }
  int32_t stored = 0, used = 0;
  while (stored < wanted && used < stream->pending) {
    const char c = from[used++];
    if (c != '\r') out[stored++] = c;
  }
  stream->offset += used;
  stream->pending -= used;
  return stored;
}

// Text or socket: reads until the count is reached or a read answers
// anything but 1.
PF_Status read_direct_repeated(PF_File_Ptr stream, char* out, int32_t wanted, int32_t* total) {
  if (stream->mode != PFU_TEXT) {
    PF_Status status = PF_OK;
    while (*total < wanted && status == PF_OK) {
      int32_t got = 0;
      status = pfu_read_internal(stream, out + *total, wanted - *total, &got);
      *total += got;
    }
    return status;
  }
  char local[kWorkArea];
  char* area = local;
  int32_t area_size = kWorkArea;
  if (wanted - *total > kWorkArea) {
    area_size = wanted - *total < kLargeWorkArea ? wanted - *total : kLargeWorkArea;
    area = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(area_size)));
    if (area == nullptr) return PF_NO_MEMORY;
  }
  PF_Status status = PF_OK;
  while (*total < wanted && status == PF_OK) {
    int32_t still = wanted - *total;
    int32_t got = 0;
    status = pfu_read_internal(stream, area, still < area_size ? still : area_size, &got);
    for (int32_t i = 0; i < got; ++i)
      if (area[i] != '\r') out[(*total)++] = area[i];
  }
  if (area != local) memmgr_freemem(area);
  return status;
}

}  // namespace

extern "C" PF_Status pfu_fread(PF_File_Ptr stream, int32_t wanted, int32_t* delivered, void* buffer) {
  if (delivered != nullptr) *delivered = 0;
  if (stream == nullptr) {
    msg_report_fatal("pfu_fread", "NULL PF_File_Ptr");
    return PF_TRAP;
  }
  if (!pfu_is_read_open(stream)) {
    msg_report_fatal("pfu_fread", "read from a file which is not read-open.");
    return PF_TRAP;
  }
  if (stream->last_op == PFU_LAST_WRITE) {
    msg_report_fatal("pfu_fread", "attempt to read after write without an fseek");
    return PF_TRAP;
  }
  if (wanted < 0 || delivered == nullptr || (buffer == nullptr && wanted > 0)) return PF_INVALID_ARG;
  char* out = static_cast<char*>(buffer);
  int32_t total = 0;
  if (stream->pending > 0 && wanted > 0) total = take_buffered(stream, out, wanted);
  if (total == wanted) {
    *delivered = total;
    return PF_OK;
  }
  if (stream->pending != 0) msg_report_fatal("pfu_fread", "logic fault.");
  stream->pending = 0;
  stream->offset = 0;
  const bool direct = stream->buffer_size / 2 < wanted - total;
  if (direct && (stream->mode == PFU_TEXT || stream->kind == PFU_INET_Socket)) {
    // The last read's status: 3 comes with the bytes read before the end.
    const PF_Status status = read_direct_repeated(stream, out, wanted, &total);
    *delivered = total;
    return status;
  }
  PF_Status status;
  if (direct) {
    int32_t got = 0;
    status = pfu_read_internal(stream, out + total, wanted - total, &got);
    total += got;
  } else {
    // Fill the buffer; a text chunk of CRs alone delivers nothing, so
    // read again until a byte comes or the data ends.
    do {
      int32_t got = 0;
      status = pfu_read_internal(stream, stream->buffer, stream->buffer_size, &got);
      if (status != PF_OK) break;
      stream->last_op = PFU_LAST_READ;
      stream->offset = 0;
      stream->pending = got;
      total += take_buffered(stream, out + total, wanted - total);
    } while (total == 0);
  }
  *delivered = total;
  // Bytes delivered are a success even when the data ended behind them.
  return status == PF_EOF && total > 0 ? PF_OK : status;
}
