// The folder of an entry opened itself, a link in its place refused, or
// the walk's held descriptor of it: the first step of every act of a tree
// walk on an entry it listed.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/no_link.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/walk_folder.h"

namespace {

// O_PATH: a folder the caller may not read still holds entries to act on.
int open_folder(const char* path) { return emu_sys_open(path, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

}  // namespace

extern "C" int emu_open_parent_no_link(const char* linux_path, const char** name) {
  const char* slash = strrchr(linux_path, '/');
  if (slash == nullptr || slash[1] == '\0') {
    errno = EINVAL;
    return -1;
  }
  *name = slash + 1;
  // The root's entries have "/" for their folder.
  const size_t length = slash == linux_path ? 1 : static_cast<size_t>(slash - linux_path);
  const int held = emu_walk_folder_held(linux_path, length, nullptr);
  if (held != EMU_WALK_FOLDER_NOT_HELD) return held;
  char* parent = static_cast<char*>(malloc(length + 1));
  if (parent == nullptr) {
    errno = ENOMEM;
    return -1;
  }
  memcpy(parent, linux_path, length);
  parent[length] = '\0';
  const int fd = open_folder(parent);
  const int err = errno;
  free(parent);
  errno = err;
  return fd;
}

extern "C" DWORD emu_no_link_error(int err, const char* linux_path) {
  // Asked only on this failure, so an act that succeeds costs no status
  // call. The path itself first, then its folder.
  if (err == ELOOP || err == ENOTDIR) {
    struct stat st;
    if (lstat(linux_path, &st) == 0 && S_ISLNK(st.st_mode)) return ERROR_STOPPED_ON_SYMLINK;
    const char* slash = strrchr(linux_path, '/');
    if (slash != nullptr && slash != linux_path) {
      char* parent = strndup(linux_path, static_cast<size_t>(slash - linux_path));
      const bool link = parent != nullptr && lstat(parent, &st) == 0 && S_ISLNK(st.st_mode);
      free(parent);
      if (link) return ERROR_STOPPED_ON_SYMLINK;
    }
  }
  return emu_path_errno_error(err == ELOOP ? ENOTDIR : err, linux_path);
}
