// A change of letter case of one entry's name, where the file system may
// already find the entry under the new spelling.
#include "emu/win32/core/rename_respell.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "emu/win32/core/random.h"
#include "emu/win32/core/rename_no_replace.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// The folder part of name (relative to dir) and its length, "." when none.
size_t folder_part(const char* name, const char** last) {
  const char* slash = strrchr(name, '/');
  *last = slash != nullptr ? slash + 1 : name;
  return slash != nullptr ? static_cast<size_t>(slash - name) + 1 : 0;
}

}  // namespace

extern "C" int emu_folder_lists(int dir, const char* a, const char* b, int* has_a, int* has_b) {
  const char *last_a, *last_b;
  const size_t part = folder_part(a, &last_a);
  folder_part(b, &last_b);
  const std::string path = part == 0 ? std::string(".") : std::string(a, part);
  const int fd = openat(dir, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  DIR* folder = fdopendir(fd);
  if (folder == nullptr) {
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  *has_a = *has_b = 0;
  errno = 0;
  while (!(*has_a && *has_b)) {
    const dirent* e = readdir(folder);
    if (e == nullptr) break;
    *has_a = *has_a || strcmp(e->d_name, last_a) == 0 ? 1 : 0;
    *has_b = *has_b || strcmp(e->d_name, last_b) == 0 ? 1 : 0;
  }
  const int err = errno;
  closedir(folder);
  errno = err;
  return err == 0 ? 0 : -1;
}

extern "C" int emu_rename_respell_at(int dir, const char* from, const char* to) {
  struct stat st;
  if (emu_sys_fstatat(dir, to, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? emu_rename_no_replace_at(dir, from, dir, to) : -1;
  // The new spelling names an entry: a twin where the folder lists both
  // (one inode says nothing, a twin may be a hard link), else the entry
  // itself, found under either spelling (a user-space driver gives each
  // spelling an inode number of its own).
  int has_from, has_to;
  if (emu_folder_lists(dir, from, to, &has_from, &has_to) != 0) return -1;
  if (has_from && has_to) {
    errno = EEXIST;
    return -1;
  }
  const char* last;
  std::string aside(from, folder_part(from, &last));
  aside += ".emu_case_XXXXXXXXXXXX";
  const int drawn = emu_random_letters(aside.data() + aside.size() - 12, 12);
  if (drawn != 0) {
    errno = drawn;
    return -1;
  }
  if (emu_rename_no_replace_at(dir, from, dir, aside.c_str()) != 0) return -1;
  if (emu_rename_no_replace_at(dir, aside.c_str(), dir, to) == 0) return 0;
  int err = errno;
  // The kernel may still hold the new spelling as the entry it named
  // before (a user-space driver's own inode for it): where the folder does
  // not list it, that view is all there is, and the rename goes onto it.
  int has_aside;
  if (err == EEXIST && emu_folder_lists(dir, aside.c_str(), to, &has_aside, &has_to) == 0 && !has_to) {
    if (emu_sys_renameat2(dir, aside.c_str(), dir, to, 0) == 0) return 0;
    err = errno;
  }
  emu_rename_no_replace_at(dir, aside.c_str(), dir, from);
  errno = err;
  return -1;
}
