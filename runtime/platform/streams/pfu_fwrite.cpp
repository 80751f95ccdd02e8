// Buffered writing. In text mode every CR is dropped and every LF becomes
// CR LF, so half of the free buffer is kept for the expansion.
#include <stdint.h>
#include <string.h>

#include "binding/startup/report/tk_msg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/streams/pfu_stream_internal.h"

namespace {

// Bytes of the work area on the stack; larger text writes use the heap.
constexpr int32_t kWorkArea = 8192;

PF_Status write_direct_text(PF_File_Ptr stream, const char* bytes, int32_t count) {
  char local[kWorkArea];
  char* area = local;
  // Twice the count, in 64 bits: it need not fit an int.
  const int64_t area_size = 2 * static_cast<int64_t>(count);
  if (area_size > kWorkArea) {
    if (area_size > MEMMGR_MAX_BLOCK) return PF_NO_MEMORY;
    area = static_cast<char*>(memmgr_getmem(static_cast<uint32_t>(area_size)));
    if (area == nullptr) return PF_NO_MEMORY;
  }
  int32_t passed = 0;
  PF_Status status = pfu_write_internal(stream, area, pfu_text_expand(bytes, count, area), &passed);
  if (area != local) memmgr_freemem(area);
  return status;
}

}  // namespace

extern "C" int32_t pfu_text_expand(const char* in, int32_t count, char* out) {
  char* start = out;
  for (int32_t i = 0; i < count; ++i) {
    const char c = in[i];
    if (c == '\r') continue;
    if (c == '\n') *out++ = '\r';
    *out++ = c;
  }
  return static_cast<int32_t>(out - start);
}

extern "C" PF_Status pfu_fwrite(PF_File_Ptr stream, int32_t count, const void* bytes) {
  if (stream == nullptr) {
    msg_report_fatal("pfu_fwrite", "NULL PF_File_Ptr");
    return PF_TRAP;
  }
  if (!pfu_is_write_open(stream)) {
    msg_report_fatal("pfu_fwrite", "write to a file which is not write-open.");
    return PF_TRAP;
  }
  if (stream->last_op == PFU_LAST_READ) {
    msg_report_fatal("pfu_fwrite", "attempt to write after reading without fseek.");
    return PF_TRAP;
  }
  if (count < 0 || (bytes == nullptr && count > 0)) return PF_INVALID_ARG;
  const char* in = static_cast<const char*>(bytes);
  if ((stream->buffer_size - stream->pending) / 2 < count) {
    PF_Status status = pfu_fflush(stream);
    // Writing past bytes still held would put them out of order.
    if (status != PF_OK) return status;
  }
  if ((stream->buffer_size - stream->pending) / 2 >= count) {
    if (count > 0) {
      char* at = stream->buffer + stream->pending;
      if (stream->mode == PFU_TEXT) {
        stream->pending += pfu_text_expand(in, count, at);
      } else {
        memcpy(at, in, static_cast<size_t>(count));
        stream->pending += count;
      }
    }
    stream->last_op = PFU_LAST_WRITE;
    return PF_OK;
  }
  if (stream->mode == PFU_TEXT) return write_direct_text(stream, in, count);
  int32_t passed = 0;
  return pfu_write_internal(stream, in, count, &passed);
}
