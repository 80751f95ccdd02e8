// emu_CopyFileModeA/W: a replacement written beside a file takes that
// file's permission bits, owner and group before it is renamed over it, so
// a private file stays private.
#include <errno.h>
#include <sys/stat.h>

#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/fileattr.h"
#include "emu/win32/files/file_internal.h"

namespace {

BOOL copy_mode(const char* model_name, const char* target_name) {
  emu_file_name model = {nullptr, nullptr, 0, 0}, target = {nullptr, nullptr, 0, 0};
  DWORD error = emu_file_name_resolve(model_name, &model);
  if (error == ERROR_SUCCESS) error = emu_file_name_resolve(target_name, &target);
  struct stat from, to;
  if (error != ERROR_SUCCESS) {
    // the translation's error
  } else if (stat(model.linux_path, &from) != 0) {
    error = emu_path_errno_error(errno, model.linux_path);
  } else if (stat(target.linux_path, &to) != 0) {
    error = emu_path_errno_error(errno, target.linux_path);
  } else {
    // The owner first, since a change of owner clears set-id bits; one who
    // may not give files away keeps them (EPERM is no failure), and the
    // mode then drops the set-id bits, which would serve another owner.
    bool owner_kept = from.st_uid == to.st_uid && from.st_gid == to.st_gid;
    if (!owner_kept) {
      if (emu_sys_lchown(target.linux_path, from.st_uid, from.st_gid) == 0)
        owner_kept = true;
      else if (errno != EPERM)
        error = emu_path_errno_error(errno, target.linux_path);
    }
    const mode_t mode = from.st_mode & (owner_kept ? 07777 : 01777);
    if (error == ERROR_SUCCESS && (to.st_mode & 07777) != mode && emu_sys_chmod(target.linux_path, mode) != 0)
      error = emu_path_errno_error(errno, target.linux_path);
  }
  emu_file_name_free(&model);
  emu_file_name_free(&target);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" BOOL emu_CopyFileModeA(LPCSTR model, LPCSTR target) {
  return emu_through_acp_names(model, target, FALSE, copy_mode);
}

extern "C" BOOL emu_CopyFileModeW(LPCWSTR model, LPCWSTR target) {
  return emu_through_wide_names(model, target, FALSE, copy_mode);
}
