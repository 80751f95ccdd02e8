// The checksum of a stream: byte count modulo 65536, byte sum modulo 256
// and the exclusive or of all bytes, as (count << 16) | (sum << 8) | xor.
#include "runtime/platform/streams/pfu_stream.h"

extern "C" PF_Status pfu_checksum(PF_File_Ptr stream, int32_t* checksum) {
  if (checksum == nullptr) return PF_INVALID_ARG;
  PF_Status status = pfu_fseek(stream, 0, 0);
  if (status != PF_OK) return status;
  uint32_t count = 0, sum = 0, exclusive = 0;
  for (;;) {
    char byte;
    status = pfu_fgetc(stream, &byte);
    if (status == PF_EOF) break;
    if (status != PF_OK) return status;
    count = (count + 1) & 0xFFFF;
    sum = (sum + static_cast<unsigned char>(byte)) & 0xFF;
    exclusive ^= static_cast<unsigned char>(byte);
  }
  *checksum = static_cast<int32_t>((count << 16) | (sum << 8) | exclusive);
  return PF_OK;
}
