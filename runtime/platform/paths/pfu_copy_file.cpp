// Copying a file through two streams.
#include "runtime/platform/paths/pfu_path_internal.h"

// The chunk and both stream buffers.
static const int32_t kChunk = 512;

extern "C" PF_Status pfu_copy_file_data(const char* source, const char* target) {
  char from[PFU_PATH_SIZE], to[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(from, source);
  if (status == PF_OK) status = pfu_checked_path(to, target);
  if (status != PF_OK) return status;
  PF_File_Ptr in = nullptr, out = nullptr;
  if ((status = pfu_fopen(from, PFU_READ, PFU_BINARY, kChunk, &in)) != PF_OK) return status;
  // Files open unshared: a target that is the source itself is refused
  // here, before it could be cut to nothing.
  if ((status = pfu_fopen(to, PFU_WRITE_NEW, PFU_BINARY, kChunk, &out)) != PF_OK) {
    pfu_fclose(&in);
    return status;
  }
  char chunk[kChunk];
  PF_Status failure = PF_OK;
  for (;;) {
    int32_t got = 0;
    status = pfu_fread(in, kChunk, &got, chunk);
    if (status != PF_OK) {
      if (status != PF_EOF) failure = status;
      break;
    }
    if ((status = pfu_fwrite(out, got, chunk)) != PF_OK) {
      failure = status;
      break;
    }
  }
  pfu_fclose(&in);
  status = pfu_fclose(&out);
  return failure != PF_OK ? failure : status;
}

extern "C" PF_Status pfu_copy_file(const char* source, const char* target, int32_t check) {
  char from[PFU_PATH_SIZE], to[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(from, source);
  if (status == PF_OK) status = pfu_checked_path(to, target);
  if (status != PF_OK) return status;
  pfu_normalize_path(from);
  pfu_normalize_path(to);
  PF_Stat source_status, target_status;
  if ((status = pfu_stat(from, &source_status)) != PF_OK) return status;
  PF_Status target_exists = pfu_stat(to, &target_status);
  if (target_exists != PF_OK && target_exists != PF_NOT_EXIST) return target_exists;
  if (check) {
    if (source_status.is_dir) return PF_INVALID_ARG;
    if (target_exists == PF_NOT_EXIST) {
      char parent[PFU_PATH_SIZE];
      int32_t mode, saved_mode, changed;
      pfu_get_default_file_mode(&mode);
      if ((status = pfu_check_parent(to, mode, parent, &saved_mode, &changed)) != PF_OK) return status;
    } else if (target_status.is_dir) {
      return PF_INVALID_ARG;
    }
  }
  return pfu_copy_file_data(from, to);
}
