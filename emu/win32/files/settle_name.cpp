// Settling a name before a rename or removal (settle_name.h), with the
// replace's own steps: its held folder, its writers' lock, the put-back of
// a moved-aside old file and the write-back of a journal.
#include "emu/win32/files/settle_name.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/file_replace_internal.h"

namespace {

void free_settled(emu_replace* r) {
  emu_replace_unlock_target(r);
  // Only read through: its close has nothing to report.
  if (r->dir >= 0) close(r->dir);
  free(r->name);
  free(r);
}

// A step's error as the call's answer. No step here crosses devices: a
// rename's caller must not take its failure for a rename across devices,
// which it would meet by copying.
DWORD step_error(int err, const char* linux_path) {
  return err == EXDEV ? ERROR_GEN_FAILURE : emu_path_errno_error(err, linux_path);
}

// The steps under the held folder: ERROR_SUCCESS, or the error.
DWORD settle(emu_replace* r, const char* linux_path) {
  r->existed = emu_sys_fstatat(r->dir, r->name, &r->target, AT_SYMLINK_NOFOLLOW) == 0;
  if (!r->existed && errno != ENOENT) return step_error(errno, linux_path);
  if (!r->existed) {
    int put_back = 0;
    const int err = emu_replace_put_back_aside(r, &put_back);
    if (err != 0) return step_error(err, linux_path);
    if (!put_back) return ERROR_SUCCESS;
    r->existed = emu_sys_fstatat(r->dir, r->name, &r->target, AT_SYMLINK_NOFOLLOW) == 0;
    if (!r->existed) return errno == ENOENT ? ERROR_SUCCESS : step_error(errno, linux_path);
  }
  if (!S_ISREG(r->target.st_mode)) return ERROR_SUCCESS;
  int err = emu_replace_lock_target(r);
  if (err == 0 && r->lock_fd >= 0) err = emu_replace_clear_dead_sides(r);
  if (err == EWOULDBLOCK) return ERROR_SHARING_VIOLATION;
  if (err != 0) return step_error(err, linux_path);
  err = emu_replace_journal_recover(r);
  if (err != 0) return err == EIO ? ERROR_WRITE_FAULT : step_error(err, linux_path);
  return ERROR_SUCCESS;
}

}  // namespace

extern "C" DWORD emu_settle_name(const char* linux_path, emu_settled** out) {
  *out = nullptr;
  const char* slash = strrchr(linux_path, '/');
  if (slash == nullptr || slash[1] == '\0') return ERROR_SUCCESS;
  emu_replace* r = emu_replace_new(slash + 1, 0);
  if (r == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  int links = 0;
  r->dir = emu_replace_hold_folder(linux_path, slash, &r->dir_readable, &links);
  if (r->dir < 0) {
    // A folder the caller may not search, or reached through a link another
    // user could have put there, is for the rename or removal to answer as
    // it always has; any other failure is the call's.
    const int err = errno;
    free_settled(r);
    return err == EACCES ? ERROR_SUCCESS : step_error(err == ELOOP ? ENOTDIR : err, linux_path);
  }
  const DWORD error = settle(r, linux_path);
  if (error != ERROR_SUCCESS || r->lock_fd < 0) {
    free_settled(r);
    return error;
  }
  *out = r;
  return ERROR_SUCCESS;
}

extern "C" void emu_settle_end(emu_settled* s) {
  if (s != nullptr) free_settled(s);
}
