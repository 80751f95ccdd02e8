// CreateDirectoryA/W and CreateDirectoryExA/W; the Ex forms give the new
// directory the mode and stored attributes of a template directory. Inside
// a folder a walk holds, the directory is made relative to it.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/files.h"
#include "emu/win32/files/walk_folder.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// The template's mode and stored attributes, or its error.
DWORD template_of(const char* name, mode_t* mode, DWORD* stored) {
  emu_file_name file;
  DWORD error = emu_file_name_resolve(name, &file);
  struct stat st;
  if (error != ERROR_SUCCESS) {
    // the translation's error
  } else if (stat(file.linux_path, &st) != 0) {
    error = emu_path_errno_error(errno, file.linux_path);
  } else if (!S_ISDIR(st.st_mode)) {
    error = ERROR_DIRECTORY;
  } else {
    *mode = st.st_mode & 07777;
    *stored = emu_stored_attributes(file.linux_path);
  }
  emu_file_name_free(&file);
  return error;
}

// The directory just made at entry of dir given the template's mode and
// stored attributes through a descriptor of the directory itself: a link
// put at its name since is not followed, so no other folder takes them,
// and a directory someone else put there is left as it is.
void take_template(int dir, const char* entry, mode_t mode, DWORD stored) {
  int fd = emu_sys_openat(dir, entry, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // A umask that took the owner's reading leaves the directory to be
  // opened for its status alone, and changed through its /proc name.
  const bool by_proc = fd < 0 && errno == EACCES;
  if (by_proc) fd = emu_sys_openat(dir, entry, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  char proc_name[32];
  snprintf(proc_name, sizeof proc_name, "/proc/self/fd/%d", fd);
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()) {
    // The stored bits first: a mode without the owner's write would
    // refuse them.
    if (stored != 0 && by_proc)
      emu_stored_attributes_set(proc_name, stored);
    else if (stored != 0)
      emu_stored_attributes_fset(fd, stored);
    if (by_proc)
      emu_sys_chmod(proc_name, mode);
    else
      emu_sys_fchmod(fd, mode);
  }
  close(fd);
}

// template_name may be null. An owner-only folder is made 0700 by mkdir
// itself: a chmod after it would leave a moment in which others, through
// the umask, could put entries in it.
BOOL create_directory(const char* template_name, const char* name, bool owner_only = false) {
  mode_t mode = 0777;
  DWORD stored = 0;
  DWORD error = template_name != nullptr ? template_of(template_name, &mode, &stored) : ERROR_SUCCESS;
  emu_file_name file = {nullptr, nullptr, 0, 0};
  if (error == ERROR_SUCCESS) error = emu_file_name_resolve(name, &file);
  char buffer[NAME_MAX + 1];
  const char* entry = nullptr;
  const int dir = error == ERROR_SUCCESS ? emu_walk_parent(file.linux_path, buffer, &entry) : AT_FDCWD;
  if (error != ERROR_SUCCESS) {
    // nothing made
  } else if (dir == -1) {
    error = emu_path_errno_error(errno, file.linux_path);
  } else if (emu_sys_mkdirat(dir, entry, owner_only ? 0700 : 0777) != 0) {
    // A missing parent is a missing path, whatever the last component.
    error = errno == EEXIST   ? ERROR_ALREADY_EXISTS
            : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                              : emu_win32_error_from_errno(errno);
  } else if (template_name != nullptr) {
    // The made directory stays even when its attributes cannot follow.
    take_template(dir, entry, mode, stored);
  }
  emu_file_name_free(&file);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security) {
  const bool owner_only = emu_security_asks_owner_only(security) != FALSE;
  return emu_through_acp_name(name, FALSE,
                              [owner_only](const char* name8) { return create_directory(nullptr, name8, owner_only); });
}

extern "C" BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES security) {
  const bool owner_only = emu_security_asks_owner_only(security) != FALSE;
  return emu_through_narrow_name(
      name, FALSE, [owner_only](const char* name8) { return create_directory(nullptr, name8, owner_only); });
}

extern "C" BOOL CreateDirectoryExA(LPCSTR template_dir, LPCSTR name, LPSECURITY_ATTRIBUTES security) {
  return emu_through_acp_names(template_dir, name, FALSE,
                               [](const char* from, const char* to) { return create_directory(from, to); });
}

extern "C" BOOL CreateDirectoryExW(LPCWSTR template_dir, LPCWSTR name, LPSECURITY_ATTRIBUTES security) {
  return emu_through_wide_names(template_dir, name, FALSE,
                                [](const char* from, const char* to) { return create_directory(from, to); });
}
