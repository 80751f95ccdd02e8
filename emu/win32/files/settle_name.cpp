// Settling a name before a rename or removal (settle_name.h), with the
// replace's own steps: its held folder, its writers' lock, the put-back of
// a moved-aside old file and the write-back of a journal.
#include "emu/win32/files/settle_name.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <stdint.h>
#include <unistd.h>

#include <string>

#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/core/volume_facts.h"
#include "emu/win32/core/volume_types.h"
#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/file_replace_internal.h"
#include "emu/win32/files/path.h"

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

// Whether something stands at the name a replace's own file takes beside
// linux_path (suffix: its kind, ".emu_old"); a name that cannot be looked
// at counts as one, which the settle then checks.
bool side_there(const char* linux_path, const char* suffix) {
  const char* slash = strrchr(linux_path, '/');
  char side[NAME_MAX + 1], path[PATH_MAX];
  emu_side_name(slash + 1, suffix, side);
  const size_t folder = static_cast<size_t>(slash - linux_path) + 1;
  if (folder + strlen(side) >= sizeof path) return true;
  memcpy(path, linux_path, folder);
  strcpy(path + folder, side);
  struct stat st;
  return emu_sys_fstatat(AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// Whether a replace may have left anything to settle at linux_path, or is
// at work there: the old file moved aside from a missing name (where the
// volume has no links), or the journal of a file written in place, which
// may have one name left (or had one only: another user's file, whose
// owner a new file could not keep). The replace's other files beside an
// existing name (its new file while it has a name, the old one under a
// second name, one moved off the name) are never the only copy of
// anything, and the next replace of the name removes them: a rename or
// removal passes them by, and goes on beside a live replace of a whole
// file as it does where that replace's new file has no name yet. Names are
// looked at, nothing opened: a rename or removal with nothing to settle
// takes no lock, and so neither waits, nor drops the caller's record
// locks, nor tells a watcher of a write. What is seen is checked by the
// settle itself. The name's status comes from its translation where that
// read it (probe); a volume of a type with links and nameless files never
// has an old file moved aside, and a missing name there costs no look.
bool trace_there(const char* linux_path, const emu_path_probe* probe) {
  struct stat st;
  const int looked = probe != nullptr ? emu_path_probe_stat(linux_path, probe, 0, &st)
                                      : emu_sys_fstatat(AT_FDCWD, linux_path, &st, AT_SYMLINK_NOFOLLOW);
  if (looked != 0) {
    if (errno != ENOENT) return false;
    uint32_t type = 0;
    if (probe != nullptr && probe->parent_dev != 0) {
      const char* slash = strrchr(linux_path, '/');
      const std::string folder(linux_path, slash == linux_path ? 1 : static_cast<size_t>(slash - linux_path));
      if (emu_volume_type(probe->parent_dev, folder.c_str(), &type) == 0 && emu_fs_type_does_everything(type))
        return false;
    }
    return side_there(linux_path, ".emu_old");
  }
  return S_ISREG(st.st_mode) && emu_replace_journal_may_be(linux_path, &st);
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
  // A file gone from the name before its lock is a name with nothing there.
  if (err == ENOENT) return ERROR_SUCCESS;
  if (err == 0 && r->lock_fd >= 0) err = emu_replace_clear_dead_sides(r);
  if (err == EWOULDBLOCK) return ERROR_SHARING_VIOLATION;
  if (err != 0) return step_error(err, linux_path);
  err = emu_replace_journal_recover(r);
  if (err != 0) return err == EIO ? ERROR_WRITE_FAULT : step_error(err, linux_path);
  return ERROR_SUCCESS;
}

// Settles linux_path where a trace was seen; the probe, where given, no
// longer tells of the name.
DWORD settle_seen(const char* linux_path, emu_path_probe* probe, emu_settled** out) {
  *out = nullptr;
  if (probe != nullptr) probe->lstat_state = 0;
  const char* slash = strrchr(linux_path, '/');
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

// Whether linux_path names an entry of a folder whose last component may
// hold something to settle.
bool settles(const char* linux_path, const emu_path_probe* probe) {
  const char* slash = strrchr(linux_path, '/');
  return slash != nullptr && slash[1] != '\0' && trace_there(linux_path, probe);
}

}  // namespace

extern "C" DWORD emu_settle_name(const char* linux_path, emu_path_probe* probe, emu_settled** out) {
  *out = nullptr;
  return settles(linux_path, probe) ? settle_seen(linux_path, probe, out) : ERROR_SUCCESS;
}

extern "C" DWORD emu_settle_names(const char* a, emu_path_probe* probe_a, const char* b, emu_path_probe* probe_b,
                                  emu_settled** settled_a, emu_settled** settled_b) {
  *settled_a = *settled_b = nullptr;
  const bool want_a = settles(a, probe_a), want_b = settles(b, probe_b);
  if (!want_a || !want_b)
    return want_a ? settle_seen(a, probe_a, settled_a) : want_b ? settle_seen(b, probe_b, settled_b) : ERROR_SUCCESS;
  // Two callers that settle the same two files take their locks in one
  // order, by identity, so that neither holds one while it waits for the
  // other; one file of two names is settled once.
  struct stat x, y;
  const bool has_a = emu_sys_fstatat(AT_FDCWD, a, &x, AT_SYMLINK_NOFOLLOW) == 0;
  const bool has_b = emu_sys_fstatat(AT_FDCWD, b, &y, AT_SYMLINK_NOFOLLOW) == 0;
  if (has_a && has_b && x.st_dev == y.st_dev && x.st_ino == y.st_ino) {
    if (probe_b != nullptr) probe_b->lstat_state = 0;
    return settle_seen(a, probe_a, settled_a);
  }
  const bool b_first = has_a && (!has_b || y.st_dev < x.st_dev || (y.st_dev == x.st_dev && y.st_ino < x.st_ino));
  emu_settled** first = b_first ? settled_b : settled_a;
  emu_settled** second = b_first ? settled_a : settled_b;
  DWORD error = settle_seen(b_first ? b : a, b_first ? probe_b : probe_a, first);
  if (error == ERROR_SUCCESS) error = settle_seen(b_first ? a : b, b_first ? probe_a : probe_b, second);
  if (error != ERROR_SUCCESS) {
    emu_settle_end(*first);
    *first = nullptr;
  }
  return error;
}

extern "C" void emu_settle_end(emu_settled* s) {
  if (s != nullptr) free_settled(s);
}
