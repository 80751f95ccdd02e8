// A stream on the system's replace of a whole file: the new file is
// written through a binary stream, then put in place or given up.
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/file_replace.h"
#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/paths/pfu_path_internal.h"

namespace {

// The target goes to btk_ReplaceBegin, and the handle of the pending new file is wrapped in a
// buffered stream for the caller to write to. A successful open is ended by one
// pfu_replace_finish, which closes the stream and then commits or aborts. A failed open leaves
// both outputs null, so there is nothing to finish.
constexpr int32_t kBuffer = 512;

}  // namespace

extern "C" PF_Status pfu_replace_open(const char* target, int64_t expected_size, uint32_t flags, PF_File_Ptr source,
                                      int32_t mode, emu_replace** replace, PF_File_Ptr* stream) {
  *replace = nullptr;
  *stream = nullptr;
  emu_replace* r = btk_ReplaceBegin(target, flags, expected_size);
  if (r == nullptr) return pfu_os_failure_status();
  if (source != nullptr && source->handle != nullptr) emu_ReplaceWatchHandle(r, source->handle);
  char absolute[PFU_PATH_SIZE];
  PF_Status status = pfu_make_abs_path(target, absolute);
  HANDLE h = status == PF_OK ? emu_ReplaceHandle(r) : nullptr;
  if (status == PF_OK && h == nullptr) status = pfu_os_failure_status();
  if (status == PF_OK) {
    pfu_fdopen(h, PF_NULL_Descriptor, absolute, PFU_WRITE_NEW, PFU_DISK_FILE, mode, kBuffer, stream);
    if (*stream == nullptr) {
      // No stream was made to take over the handle, so it is closed here, before the abort below
      // gives up the new file.
      CloseHandle(h);
      status = PF_NO_MEMORY;
    }
  }
  if (status != PF_OK) {
    emu_replace_abort(r);
    return status;
  }
  *replace = r;
  return PF_OK;
}

extern "C" PF_Status pfu_replace_finish(emu_replace* replace, PF_File_Ptr* stream, PF_Status status) {
  // Closed before the outcome is decided: buffered bytes may only be written now, and a failure to
  // write them must turn the commit into an abort. A failure the caller passes in outranks the one
  // from closing.
  const PF_Status closed = pfu_fclose(stream);
  if (status == PF_OK) status = closed;
  if (status != PF_OK) {
    emu_replace_abort(replace);
    return status;
  }
  return emu_ReplaceCommit(replace) ? PF_OK : pfu_os_failure_status();
}

extern "C" PF_Status pfu_replace_open_path(const char* path, int64_t expected_size, uint32_t flags, PF_File_Ptr source,
                                           int32_t mode, emu_replace** replace, PF_File_Ptr* stream) {
  *replace = nullptr;
  *stream = nullptr;
  char checked[PFU_PATH_SIZE], native[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(checked, path);
  if (status == PF_OK) status = pfu_native_path(native, checked);
  if (status != PF_OK) return status;
  return pfu_replace_open(native, expected_size, flags, source, mode, replace, stream);
}
