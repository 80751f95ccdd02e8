// Moving a folder's entries one by one into a new folder, and back when a
// step fails, so that every entry is under one of the two names at any
// moment; the record of the move says which two (folder_move_record.cpp).
#include "emu/win32/core/move_folder_entries.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "emu/win32/core/rename_respell.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/core/volume_facts.h"

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Deeper than any path a folder of the caller's can have.
constexpr int kMaxDepth = 4096;

// The names in the folder open as dir, read whole before any moves.
int list_names(int dir, std::vector<std::string>* names) {
  const int fd = emu_sys_openat(dir, ".", kFolderFlags);
  if (fd < 0) return errno;
  DIR* listing = emu_sys_fdopendir(fd);
  if (listing == nullptr) {
    const int err = errno;
    emu_sys_close(fd);
    return err;
  }
  try {
    errno = 0;
    for (const dirent* entry; (entry = emu_sys_readdir(listing)) != nullptr; errno = 0) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names->push_back(name);
    }
  } catch (...) {
    errno = ENOMEM;
  }
  const int err = errno;
  closedir(listing);
  return err;
}

// 0 when every entry of the folder open as dir, and below, is the caller's:
// the move remakes each sub-folder as the caller's with its mode, which
// must not happen to another user's. EPERM when one is not.
int all_own(int dir, int depth) {
  if (depth > kMaxDepth) return ELOOP;
  std::vector<std::string> names;
  int err = list_names(dir, &names);
  for (size_t i = 0; err == 0 && i < names.size(); ++i) {
    struct stat st;
    if (fstatat(dir, names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (st.st_uid != geteuid()) return EPERM;
    if (!S_ISDIR(st.st_mode)) continue;
    const int sub = openat(dir, names[i].c_str(), kFolderFlags);
    if (sub < 0) return errno;
    err = all_own(sub, depth + 1);
    close(sub);
  }
  return err;
}

// Moves every entry of the folder open as from into the folder open as to.
// Going back (merging), a sub-folder already there takes what comes. 0, or
// an errno value with the entries moved so far where they went.
int move_entries(int from, int to, bool merging) {
  std::vector<std::string> names;
  int err = list_names(from, &names);
  for (size_t i = 0; err == 0 && i < names.size(); ++i) {
    const char* name = names[i].c_str();
    struct stat st;
    if (emu_sys_fstatat(from, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      err = errno;
      break;
    }
    if (!S_ISDIR(st.st_mode)) {
      // The new folder was just made: only another process can have put
      // an entry there, which a no-replace rename would keep too.
      struct stat there;
      if (emu_sys_fstatat(to, name, &there, AT_SYMLINK_NOFOLLOW) == 0) {
        err = EEXIST;
      } else if (errno != ENOENT || emu_sys_renameat2(from, name, to, name, 0) != 0) {
        err = errno;
      }
      continue;
    }
    if (emu_sys_mkdirat(to, name, st.st_mode & 07777) != 0 && !(merging && errno == EEXIST)) {
      err = errno;
      break;
    }
    const int sub_from = emu_sys_openat(from, name, kFolderFlags);
    const int sub_to = sub_from < 0 ? -1 : emu_sys_openat(to, name, kFolderFlags);
    if (sub_to < 0) {
      err = errno;
    } else if ((err = move_entries(sub_from, sub_to, merging)) == 0 &&
               emu_sys_unlinkat(from, name, AT_REMOVEDIR) != 0) {
      err = errno;
    }
    if (sub_from >= 0) emu_sys_close(sub_from);
    if (sub_to >= 0) emu_sys_close(sub_to);
    // A sub-folder that could not be filled goes again while it is empty.
    if (err != 0) emu_sys_unlinkat(to, name, AT_REMOVEDIR);
  }
  return err;
}

// The folder that holds `to`, opened (to_dir itself for a bare name).
int open_folder_of(int to_dir, const char* to) {
  const char* slash = strrchr(to, '/');
  if (slash == nullptr) return openat(to_dir, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  const std::string folder = slash == to ? std::string("/") : std::string(to, static_cast<size_t>(slash - to));
  return openat(to_dir, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

extern "C" int emu_folder_would_hold(const struct stat* src, int to_dir, const char* to) {
  int fd = open_folder_of(to_dir, to);
  for (int depth = 0; fd >= 0 && depth < kMaxDepth; ++depth) {
    struct stat st, up;
    if (fstat(fd, &st) != 0) break;
    if (st.st_dev == src->st_dev && st.st_ino == src->st_ino) {
      close(fd);
      return 1;
    }
    const int parent = openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = parent;
    // The root is its own parent.
    if (fd < 0 || (fstat(fd, &up) == 0 && up.st_dev == st.st_dev && up.st_ino == st.st_ino)) break;
  }
  if (fd >= 0) close(fd);
  return 0;
}

extern "C" int emu_move_folder_entries_recorded(int from_dir, const char* from, int to_dir, const char* to) {
  struct stat st;
  if (emu_sys_fstatat(from_dir, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  // Into itself, each level made would be moved again, without end.
  if (emu_folder_would_hold(&st, to_dir, to)) {
    errno = EINVAL;
    return -1;
  }
  const int source = emu_sys_openat(from_dir, from, kFolderFlags);
  if (source < 0) return -1;
  int err = st.st_uid == geteuid() ? all_own(source, 0) : EPERM;
  if (err == 0 && emu_sys_mkdirat(to_dir, to, st.st_mode & 07777) != 0) err = errno;
  if (err != 0) {
    emu_sys_close(source);
    errno = err;
    return -1;
  }
  const int target = emu_sys_openat(to_dir, to, kFolderFlags);
  err = target < 0 ? errno : move_entries(source, target, false);
  if (err == 0 && emu_sys_unlinkat(from_dir, from, AT_REMOVEDIR) != 0) err = errno;
  if (err != 0 && target >= 0) {
    move_entries(target, source, true);
    emu_sys_unlinkat(to_dir, to, AT_REMOVEDIR);
  } else if (err != 0) {
    emu_sys_unlinkat(to_dir, to, AT_REMOVEDIR);
  }
  emu_sys_close(source);
  if (target >= 0) emu_sys_close(target);
  errno = err;
  return err == 0 ? 0 : -1;
}

extern "C" int emu_move_folder_entries(int from_dir, const char* from, int to_dir, const char* to) {
  struct stat st;
  if (fstatat(to_dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    // The kernel may keep a user-space driver's view of a spelling whose
    // entry went (until its time runs out): the folder's listing tells.
    int listed = 1, again = 1;
    const int any_case = emu_volume_letter_case(st.st_dev) == EMU_VOLUME_FOLDS_CASE;
    if (emu_folder_lists(to_dir, to, to, any_case, &listed, &again) != 0 || listed) {
      errno = EEXIST;
      return -1;
    }
  }
  emu_folder_move* m = nullptr;
  if (emu_folder_move_begin(from_dir, from, to_dir, to, &m) != 0) return -1;
  const int rc = emu_move_folder_entries_recorded(from_dir, from, to_dir, to);
  const int err = errno;
  // Both names still standing after a failure: the way back broke off.
  const bool split = rc != 0 && fstatat(to_dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0;
  emu_folder_move_end(m, split);
  errno = err;
  return rc;
}

// Moving back in a settle: every entry of the folder open as made into the
// folder open as source.
extern "C" int emu_move_folder_entries_back(int made, int source) { return move_entries(made, source, true); }
