// The checksum of a file by its path.
#include "runtime/platform/paths/pfu_path.h"

extern "C" PF_Status pfu_file_checksum(const char* path, int32_t* checksum) {
  PF_File_Ptr stream = nullptr;
  PF_Status status = pfu_fopen(path, PFU_READ, PFU_BINARY, 512, &stream);
  if (status != PF_OK) return status;
  status = pfu_checksum(stream, checksum);
  pfu_fclose(&stream);
  return status;
}
