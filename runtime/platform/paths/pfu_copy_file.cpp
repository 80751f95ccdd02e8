// Copying a file through two streams into the system's replace of the
// target.
#include <string.h>

#include <memory>
#include <new>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/file_replace.h"
#include "emu/win32/files/fileio.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/paths/pfu_identity.h"
#include "runtime/platform/paths/pfu_path_internal.h"

namespace {

// Both stream buffers.
const int32_t kBuffer = 512;
// The bytes copied at a time: more than a buffer holds, so that each read
// and write goes straight between a file and the chunk, not 512 bytes a
// call (a file of gigabytes would take millions).
const int32_t kChunk = 64 * 1024;

// Every byte of in to out; the first failure, else PF_OK.
PF_Status copy_bytes(PF_File_Ptr in, PF_File_Ptr out) {
  std::unique_ptr<char[]> chunk(new (std::nothrow) char[kChunk]);
  if (chunk == nullptr) return PF_NO_MEMORY;
  for (;;) {
    int32_t got = 0;
    PF_Status status = pfu_fread(in, kChunk, &got, chunk.get());
    if (status != PF_OK) return status == PF_EOF ? PF_OK : status;
    if ((status = pfu_fwrite(out, got, chunk.get())) != PF_OK) return status;
  }
}

// The target and the source are one file (a hard link, another
// spelling): 1, 0 when not, -1 when out of memory.
int32_t same_file(const char* from, const char* to) {
  char source_name[PFU_PATH_SIZE], target_name[PFU_PATH_SIZE];
  if (pfu_native_path(source_name, from) != PF_OK || pfu_native_path(target_name, to) != PF_OK) return 0;
  PF_Identity source, target;
  const int32_t read_target = pfu_identity_of(target_name, &target);
  const int32_t read_source = read_target == 1 ? pfu_identity_of(source_name, &source) : 0;
  if (read_target == -1 || read_source == -1) return -1;
  return read_source == 1 && pfu_same_identity(&source, &target) == 1 ? 1 : 0;
}

// The status of path as pfu_stat reads it, but a file too big for the
// record's 32-bit size is a file all the same (PF_OK, no folder): the
// copy reads the size itself, 64 bits wide.
PF_Status stat_any_size(const char* path, PF_Stat* status) {
  const PF_Status read = pfu_stat(path, status);
  if (read != PF_TOO_BIG_FILE) return read;
  memset(status, 0, sizeof *status);
  return PF_OK;
}

}  // namespace

extern "C" PF_Status pfu_copy_file_data(const char* source, const char* target) {
  char from[PFU_PATH_SIZE], to[PFU_PATH_SIZE], native_to[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(from, source);
  if (status == PF_OK) status = pfu_checked_path(to, target);
  if (status == PF_OK) status = pfu_native_path(native_to, to);
  if (status != PF_OK) return status;
  // A copy onto the source itself would replace it with its own bytes, or
  // cut them in place: refused, as files open unshared.
  const int32_t same = same_file(from, to);
  if (same == -1) return PF_NO_MEMORY;
  if (same == 1) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return pfu_os_failure_status();
  }
  PF_File_Ptr in = nullptr, out = nullptr;
  if ((status = pfu_fopen(from, PFU_READ, PFU_BINARY, kBuffer, &in)) != PF_OK) return status;
  // Through the system's replace: a new private file put in place once
  // whole, or the target written in place under a journal where it has
  // other names or its folder takes no new file. The size is read from the
  // open source, 64 bits wide.
  DWORD high = 0;
  const DWORD low = GetFileSize(in->handle, &high);
  const int64_t expected = low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS
                               ? -1
                               : static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
  emu_replace* replace = nullptr;
  status = pfu_replace_open(native_to, expected, EMU_REPLACE_IN_PLACE, in, PFU_BINARY, &replace, &out);
  if (status == PF_OK) status = pfu_replace_finish(replace, &out, copy_bytes(in, out));
  pfu_fclose(&in);
  return status;
}

extern "C" PF_Status pfu_copy_file(const char* source, const char* target, int32_t check) {
  char from[PFU_PATH_SIZE], to[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(from, source);
  if (status == PF_OK) status = pfu_checked_path(to, target);
  if (status != PF_OK) return status;
  pfu_normalize_path(from);
  pfu_normalize_path(to);
  PF_Stat source_status, target_status;
  if ((status = stat_any_size(from, &source_status)) != PF_OK) return status;
  PF_Status target_exists = stat_any_size(to, &target_status);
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
