// Flushing: buffered bytes go to the operating system; bytes read ahead
// are dropped.
#include "runtime/platform/streams/pfu_stream_internal.h"

extern "C" PF_Status pfu_fflush(PF_File_Ptr stream) {
  if (stream == nullptr) return PF_INVALID_ARG;
  if (stream->last_op == PFU_LAST_WRITE) {
    int32_t passed = 0;
    PF_Status status =
        pfu_write_internal(stream, stream->buffer + stream->offset, stream->pending - stream->offset, &passed);
    stream->offset += passed;
    // A failed write keeps the rest, so that a later flush can retry it.
    if (status != PF_OK) return status;
  } else if (stream->last_op != PFU_LAST_READ) {
    return PF_OK;
  }
  stream->last_op = PFU_LAST_NONE;
  stream->pending = 0;
  stream->offset = 0;
  return PF_OK;
}
