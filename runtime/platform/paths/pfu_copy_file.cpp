// Copying a file through two streams: into a new file beside the target,
// renamed over it when whole, or in place where that cannot be.
#include "emu/win32/core/lasterror.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/paths/pfu_identity.h"
#include "runtime/platform/paths/pfu_path_internal.h"

namespace {

// The chunk and both stream buffers.
const int32_t kChunk = 512;

// Every byte of in to out; the first failure, else PF_OK.
PF_Status copy_bytes(PF_File_Ptr in, PF_File_Ptr out) {
  char chunk[kChunk];
  for (;;) {
    int32_t got = 0;
    PF_Status status = pfu_fread(in, kChunk, &got, chunk);
    if (status != PF_OK) return status == PF_EOF ? PF_OK : status;
    if ((status = pfu_fwrite(out, got, chunk)) != PF_OK) return status;
  }
}

// The replacement is written beside the target unless the target must be
// written in place: it is the source itself (opening it again fails, as
// files open unshared, and nothing is cut), or it has other names (hard
// links) that must keep seeing the new bytes. PF_OK with the answer, or
// the failure to ask.
PF_Status written_in_place(const char* from, const char* to, bool* in_place) {
  *in_place = true;
  char source_name[PFU_PATH_SIZE], target_name[PFU_PATH_SIZE];
  if (pfu_native_path(source_name, from) != PF_OK || pfu_native_path(target_name, to) != PF_OK) return PF_OK;
  PF_Identity source, target;
  const int32_t read_target = pfu_identity_of(target_name, &target);
  const int32_t read_source = read_target == 1 ? pfu_identity_of(source_name, &source) : 0;
  if (read_target == -1 || read_source == -1) return PF_NO_MEMORY;
  *in_place = read_target == 1 && (target.links > 1 || (read_source == 1 && pfu_same_identity(&source, &target) == 1));
  return PF_OK;
}

// The replacement takes the mode, owner and group of the target it is to
// replace, so a private target stays private; where no target is there
// yet, the new file keeps the default mode. A mode that cannot be given
// fails the copy: the replacement would otherwise open the file to others.
PF_Status keep_target_mode(const char* target, const char* temp) {
  if (btk_CopyFileMode(target, temp)) return PF_OK;
  return GetLastError() == ERROR_FILE_NOT_FOUND ? PF_OK : pfu_os_failure_status();
}

}  // namespace

extern "C" PF_Status pfu_copy_file_data(const char* source, const char* target) {
  char from[PFU_PATH_SIZE], to[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(from, source);
  if (status == PF_OK) status = pfu_checked_path(to, target);
  if (status != PF_OK) return status;
  PF_File_Ptr in = nullptr, out = nullptr;
  if ((status = pfu_fopen(from, PFU_READ, PFU_BINARY, kChunk, &in)) != PF_OK) return status;
  // The usual way: a new file beside the target, renamed over it once
  // whole, so a failed copy leaves the target as it was and no part behind.
  char native_to[PFU_PATH_SIZE], temp[PFU_PATH_SIZE];
  bool in_place = true;
  if ((status = written_in_place(from, to, &in_place)) != PF_OK) {
    pfu_fclose(&in);
    return status;
  }
  if (!in_place && pfu_native_path(native_to, to) == PF_OK) {
    status = pfu_open_temp_sibling(native_to, temp, &out);
    if (status == PF_OK) {
      status = copy_bytes(in, out);
      pfu_fclose(&in);
      const PF_Status closed = pfu_fclose(&out);
      if (status == PF_OK) status = closed;
      if (status == PF_OK) status = keep_target_mode(native_to, temp);
      if (status == PF_OK)
        status = btk_MoveFileEx(temp, native_to, MOVEFILE_REPLACE_EXISTING) ? PF_OK : pfu_os_failure_status();
      if (status != PF_OK) btk_DeleteFile(temp);
      return status;
    }
    // Only a folder that refuses the user a new file, holding a target the
    // user may write, sends the copy in place; any other failure to make
    // the temporary is the copy's.
    PF_Stat existing;
    if (status != PF_ACCESS_DENIED || pfu_stat(to, &existing) != PF_OK) {
      pfu_fclose(&in);
      return status;
    }
  }
  // In place (the target's folder takes no new file, the target has other
  // names, or it is the source): the target is cut only once the source is
  // open and its size read.
  int32_t size = 0;
  if ((status = pfu_file_size(from, &size)) != PF_OK) {
    pfu_fclose(&in);
    return status;
  }
  // Files open unshared: a target that is the source itself is refused
  // here, before it could be cut to nothing.
  if ((status = pfu_fopen(to, PFU_WRITE_NEW, PFU_BINARY, kChunk, &out)) != PF_OK) {
    pfu_fclose(&in);
    return status;
  }
  const PF_Status failure = copy_bytes(in, out);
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
