// A new folder given its attributes under a hidden name and renamed into
// place only when whole: a folder that cannot be made whole goes from its
// hidden name, never from the name another process may have taken since.
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/core/random.h"
#include "emu/win32/core/rename_no_replace.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/no_link.h"
#include "emu/win32/files/walk_folder.h"

namespace {

// The folder that holds linux_path, opened as CreateDirectory finds it
// (links above followed), or the walk's descriptor of it; the last
// component in *entry. -1 with errno.
int open_parent(char* linux_path, const char** entry) {
  size_t length = strlen(linux_path);
  while (length > 1 && linux_path[length - 1] == '/') linux_path[--length] = '\0';
  char* slash = strrchr(linux_path, '/');
  if (slash == nullptr || slash[1] == '\0') {
    errno = EEXIST;  // a root is always there
    return -1;
  }
  *entry = slash + 1;
  const size_t parent_length = slash == linux_path ? 1 : static_cast<size_t>(slash - linux_path);
  const int held = emu_walk_folder_held(linux_path, parent_length, nullptr);
  if (held != EMU_WALK_FOLDER_NOT_HELD) return held;
  const char kept = linux_path[parent_length];
  linux_path[parent_length] = '\0';
  const int fd = emu_sys_open(linux_path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  linux_path[parent_length] = kept;
  return fd;
}

DWORD made_error(int err) {
  // A missing parent is a missing path, whatever the last component.
  return err == EEXIST ? ERROR_ALREADY_EXISTS : err == ENOENT ? ERROR_PATH_NOT_FOUND : emu_win32_error_from_errno(err);
}

constexpr int kTries = 16;

// The folder made under a name nobody can predict, so that what is opened
// there is the folder made: temp receives ".emu_dir_" and 12 letters.
// The descriptor (O_PATH), or -1 with errno.
int make_hidden(int dir, char* temp, bool owner_only) {
  for (int tries = 0; tries < kTries; ++tries) {
    memcpy(temp, ".emu_dir_", 9);
    if (emu_random_letters(temp + 9, 12) != 0) {
      errno = EIO;
      return -1;
    }
    temp[21] = '\0';
    if (emu_sys_mkdirat(dir, temp, owner_only ? 0700 : 0777) == 0) {
      const int fd = emu_sys_openat(dir, temp, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const int err = errno;
      if (fd < 0) emu_sys_unlinkat(dir, temp, AT_REMOVEDIR);
      errno = err;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// The hidden folder fd (at temp in dir) removed while temp still names it.
void remove_hidden(int dir, const char* temp, int fd) {
  struct stat made, now;
  if (fstat(fd, &made) == 0 && fstatat(dir, temp, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == made.st_dev &&
      now.st_ino == made.st_ino)
    emu_sys_unlinkat(dir, temp, AT_REMOVEDIR);
}

// The folder entry of dir (at linux_path) made whole: given its attributes
// under a hidden name, then renamed to entry where nothing stands there. A
// folder that cannot be made whole goes again from its hidden name, so no
// folder at entry is ever removed. A walk of this thread waiting for the
// folder holds the one made from here on.
DWORD make_whole(int dir, const char* entry, const char* linux_path, DWORD attributes, bool owner_only) {
  char temp[32];
  const int fd = make_hidden(dir, temp, owner_only);
  if (fd < 0) return made_error(errno);
  struct stat made;
  char proc_name[32];
  snprintf(proc_name, sizeof proc_name, "/proc/self/fd/%d", fd);
  DWORD error =
      fstat(fd, &made) == 0 ? emu_attributes_apply(proc_name, &made, attributes) : emu_win32_error_from_errno(errno);
  if (error == ERROR_SUCCESS && emu_rename_no_replace_at(dir, temp, dir, entry) != 0) error = made_error(errno);
  if (error != ERROR_SUCCESS)
    remove_hidden(dir, temp, fd);
  else
    emu_walk_folder_made(linux_path, fd);
  close(fd);
  return error;
}

BOOL create(const char* name, DWORD attributes, bool owner_only) {
  emu_file_name file;
  DWORD error = emu_file_name_resolve(name, &file);
  if (error == ERROR_SUCCESS) {
    const char* entry = nullptr;
    const int dir = open_parent(file.linux_path, &entry);
    if (dir < 0)
      error = made_error(errno);
    else
      error = make_whole(dir, entry, file.linux_path, attributes, owner_only);
    emu_close_parent_no_link(dir);
    emu_file_name_free(&file);
  }
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" BOOL emu_create_directory_with_attributes_w(LPCWSTR name, LPSECURITY_ATTRIBUTES security, DWORD attributes) {
  const bool owner_only = emu_security_asks_owner_only(security) != FALSE;
  return emu_through_narrow_name(
      name, FALSE, [attributes, owner_only](const char* name8) { return create(name8, attributes, owner_only); });
}
