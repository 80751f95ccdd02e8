// Moving a folder's entries one by one into a new folder, and back when a
// step fails, so that every entry is under one of the two names at any
// moment.
#include "emu/win32/core/move_folder_entries.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "emu/win32/core/sys_seam.h"

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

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

}  // namespace

extern "C" int emu_move_folder_entries(int from_dir, const char* from, int to_dir, const char* to) {
  struct stat st;
  if (emu_sys_fstatat(from_dir, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  if (emu_sys_mkdirat(to_dir, to, st.st_mode & 07777) != 0) return -1;
  const int source = emu_sys_openat(from_dir, from, kFolderFlags);
  const int target = source < 0 ? -1 : emu_sys_openat(to_dir, to, kFolderFlags);
  int err = target < 0 ? errno : move_entries(source, target, false);
  if (err == 0 && emu_sys_unlinkat(from_dir, from, AT_REMOVEDIR) != 0) err = errno;
  if (err != 0 && target >= 0) {
    move_entries(target, source, true);
    emu_sys_unlinkat(to_dir, to, AT_REMOVEDIR);
  } else if (err != 0) {
    emu_sys_unlinkat(to_dir, to, AT_REMOVEDIR);
  }
  if (source >= 0) emu_sys_close(source);
  if (target >= 0) emu_sys_close(target);
  errno = err;
  return err == 0 ? 0 : -1;
}
