// Copying between streams in chunks of at most 512 bytes.
#include "runtime/platform/streams/pfu_stream.h"

// Alternates reads and writes until count bytes are copied or, for a count of -1, until the source
// ends; a source that ends before a given count answers PF_EOF.
extern "C" PF_Status pfu_copy_stream(PF_File_Ptr source, PF_File_Ptr target, int32_t count, int32_t* total) {
  if (total != nullptr) *total = 0;
  if (count < -1) return PF_INVALID_ARG;
  char chunk[512];
  int32_t copied = 0;
  PF_Status status = PF_OK;
  while (count == -1 || copied < count) {
    int32_t want = count == -1 || count - copied > 512 ? 512 : count - copied;
    int32_t got = 0;
    status = pfu_fread(source, want, &got, chunk);
    // Bytes can arrive together with PF_EOF, so they are written before the read's status ends the
    // loop.
    if (got > 0) {
      PF_Status written = pfu_fwrite(target, got, chunk);
      if (written != PF_OK) {
        status = written;
        break;
      }
      copied += got;
    }
    if (status != PF_OK) break;
  }
  if (status == PF_EOF && count == -1) status = PF_OK;
  if (total != nullptr) *total = copied;
  return status;
}
