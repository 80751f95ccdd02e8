// One line at a time: through the newline, which stays in the text.
#include <string.h>

#include "runtime/platform/streams/pfu_stream_internal.h"

namespace {

// Moves buffered bytes of a stream being read into out, up to room bytes
// or through a newline (CR dropped in text mode). Returns the bytes stored
// and sets *newline when the last one is a newline.
int32_t take_line(PF_File_Ptr stream, char* out, int32_t room, bool* newline) {
  const char* from = stream->buffer + stream->offset;
  int32_t used = 0, stored = 0;
  if (stream->mode != PFU_TEXT) {
    int32_t n = room < stream->pending ? room : stream->pending;
    const char* end = static_cast<const char*>(memchr(from, '\n', static_cast<size_t>(n)));
    used = stored = end != nullptr ? static_cast<int32_t>(end - from) + 1 : n;
    memcpy(out, from, static_cast<size_t>(stored));
    *newline = end != nullptr;
  } else {
    while (stored < room && used < stream->pending) {
      const char c = from[used++];
      if (c == '\r') continue;
      out[stored++] = c;
      if (c == '\n') {
        *newline = true;
        break;
      }
    }
  }
  stream->offset += used;
  stream->pending -= used;
  return stored;
}

}  // namespace

extern "C" PF_Status pfu_fgets(PF_File_Ptr stream, char* buffer, int32_t n) {
  if (buffer == nullptr || n <= 0) return PF_INVALID_ARG;
  int32_t stored = 0;
  while (stored < n - 1) {
    // Bytes already read ahead are scanned in place; one byte through
    // pfu_fread refills the buffer (or reads unbuffered) otherwise.
    if (stream != nullptr && stream->last_op == PFU_LAST_READ && stream->pending > 0) {
      bool newline = false;
      stored += take_line(stream, buffer + stored, n - 1 - stored, &newline);
      if (newline) {
        buffer[stored] = '\0';
        return PF_OK;
      }
      continue;
    }
    PF_Status status = pfu_fgetc(stream, buffer + stored);
    if (status != PF_OK) {
      buffer[stored] = '\0';
      return status;
    }
    if (buffer[stored++] == '\n') {
      buffer[stored] = '\0';
      return PF_OK;
    }
  }
  buffer[stored] = '\0';
  return PF_NAME_TOO_LONG;
}
