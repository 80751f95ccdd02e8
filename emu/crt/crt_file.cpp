// _access, _chmod, _mkdir, _rmdir, _unlink, remove and rename over Windows
// names, narrow and wide.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/crt/crt_io.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/rename_no_replace.h"
#include "emu/win32/core/rename_respell.h"
#include "emu/win32/core/side_name.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/settle_name.h"

namespace {

int access_path(const char* path, int mode) {
  if (mode != 0 && mode != 2 && mode != 4 && mode != 6) return crt_fail(CRT_EINVAL);
  struct stat st;
  if (stat(path, &st) != 0) return crt_fail_from_linux();
  // Windows grants reading to everything that exists; writing is refused
  // only by the read-only attribute.
  if ((mode & 2) && crt_mode_is_readonly(st.st_mode)) return crt_fail(CRT_EACCES);
  return 0;
}

int chmod_path(const char* path, int permission) {
  struct stat st;
  if (stat(path, &st) != 0) return crt_fail_from_linux();
  mode_t mode = st.st_mode & 07777;
  mode = (permission & _S_IWRITE) ? (mode | S_IWUSR) : (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
  if (emu_sys_chmod(path, mode) != 0) return crt_fail_from_linux();
  return 0;
}

int mkdir_path(const char* path) { return emu_sys_mkdir(path, 0777) == 0 ? 0 : crt_fail_from_linux(); }

int rmdir_path(const char* path) {
  struct stat st;
  if (lstat(path, &st) == 0 && !S_ISDIR(st.st_mode)) return crt_fail(CRT_ENOTDIR);
  return emu_sys_rmdir(path) == 0 ? 0 : crt_fail_from_linux();
}

// A torn file's name settled (settle_name.h) and held: 0, or -1 with the
// C library's errno for the step that failed (EACCES for a live writer of
// the file).
int settle_path(const char* path, emu_settled** settled) {
  const DWORD error = emu_settle_name(path, nullptr, settled);
  return error == ERROR_SUCCESS ? 0 : crt_fail_from_win32(error);
}

int unlink_path(const char* path) {
  emu_settled* settled = nullptr;
  if (settle_path(path, &settled) != 0) return -1;
  struct stat st;
  int rc = 0;
  if (lstat(path, &st) != 0)
    rc = crt_fail_from_linux();
  else if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && crt_mode_is_readonly(st.st_mode)))
    rc = crt_fail(CRT_EACCES);
  else if (emu_sys_unlink(path) != 0)
    rc = crt_fail_from_linux();
  const int err = errno;
  emu_settle_end(settled);
  errno = err;
  return rc;
}

// The last component of a Windows name as written.
const char* last_component(const char* name) {
  const char* last = name;
  for (const char* p = name; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || (*p == ':' && p == name + 1)) last = p + 1;
  return last;
}

// The same file under another letter case: the name found by the
// case-free lookup gives way to the name as written, unless another entry
// holds that spelling.
int respell(const char* from_path, const char* to_path, const char* to) {
  const char* written = last_component(to);
  if (*written == '\0') return crt_fail(CRT_EACCES);
  const size_t dir_len = emu_name_folder_length(to_path);
  char* target = static_cast<char*>(malloc(dir_len + strlen(written) + 1));
  if (target == nullptr) return crt_fail(CRT_ENOMEM);
  memcpy(target, to_path, dir_len);
  strcpy(target + dir_len, written);
  int rc = 0;
  if (strcmp(target, from_path) != 0 && emu_rename_respell_at(AT_FDCWD, from_path, target) != 0)
    rc = errno == EEXIST ? crt_fail(CRT_EACCES) : crt_fail_from_linux();
  const int err = errno;
  free(target);
  errno = err;
  return rc;
}

// Windows never replaces an existing target: the rename itself refuses
// one, so a target made after any check is kept too.
int rename_names(const char* from, const char* to) {
  char* from_path = crt_linux_path(from);
  if (from_path == nullptr) return -1;
  char* to_path = crt_linux_path(to);
  if (to_path == nullptr) {
    int err = errno;
    free(from_path);
    errno = err;
    return -1;
  }
  int rc = 0;
  struct stat from_st, to_st;
  // A torn source moved away would stay torn under its other names, and an
  // old file moved aside from the target's name goes back before the
  // target is found missing.
  emu_settled* settled = nullptr;
  emu_settled* settled_target = nullptr;
  const DWORD settle_error = emu_settle_names(from_path, nullptr, to_path, nullptr, &settled, &settled_target);
  if (settle_error != ERROR_SUCCESS) {
    rc = crt_fail_from_win32(settle_error);
  } else if (lstat(from_path, &from_st) != 0) {
    rc = crt_fail_from_linux();
  } else if (emu_rename_no_replace(from_path, to_path) == 0) {
    rc = 0;
  } else if (errno != EEXIST) {
    rc = crt_fail_from_linux();
  } else if (lstat(to_path, &to_st) != 0 || from_st.st_dev != to_st.st_dev || from_st.st_ino != to_st.st_ino ||
             emu_one_entry_at(AT_FDCWD, from_path, AT_FDCWD, to_path) != 1) {
    rc = crt_fail(CRT_EACCES);
  } else {
    rc = respell(from_path, to_path, to);
  }
  int err = errno;
  emu_settle_end(settled_target);
  emu_settle_end(settled);
  free(from_path);
  free(to_path);
  errno = err;
  return rc;
}

}  // namespace

extern "C" int _access(const char* name, int mode) {
  return crt_with_copy(crt_linux_path(name), [mode](const char* p) { return access_path(p, mode); });
}
extern "C" int _waccess(const char16_t* name, int mode) {
  return crt_with_copy(crt_linux_wpath(name), [mode](const char* p) { return access_path(p, mode); });
}
extern "C" int _chmod(const char* name, int permission) {
  return crt_with_copy(crt_linux_path(name), [permission](const char* p) { return chmod_path(p, permission); });
}
extern "C" int _wchmod(const char16_t* name, int permission) {
  return crt_with_copy(crt_linux_wpath(name), [permission](const char* p) { return chmod_path(p, permission); });
}
extern "C" int _mkdir(const char* name) { return crt_with_copy(crt_linux_path(name), mkdir_path); }
extern "C" int _wmkdir(const char16_t* name) { return crt_with_copy(crt_linux_wpath(name), mkdir_path); }
extern "C" int _rmdir(const char* name) { return crt_with_copy(crt_linux_path(name), rmdir_path); }
extern "C" int _wrmdir(const char16_t* name) { return crt_with_copy(crt_linux_wpath(name), rmdir_path); }
extern "C" int _unlink(const char* name) { return crt_with_copy(crt_linux_path(name), unlink_path); }
extern "C" int _wunlink(const char16_t* name) { return crt_with_copy(crt_linux_wpath(name), unlink_path); }
extern "C" int crt_remove(const char* name) { return _unlink(name); }
extern "C" int _wremove(const char16_t* name) { return _wunlink(name); }
extern "C" int crt_rename(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) return crt_fail(CRT_EINVAL);
  return rename_names(from, to);
}
extern "C" int _wrename(const char16_t* from, const char16_t* to) {
  char* from8 = crt_to_utf8(from);
  if (from8 == nullptr) return -1;
  char* to8 = crt_to_utf8(to);
  int rc = to8 != nullptr ? rename_names(from8, to8) : -1;
  int err = errno;
  free(from8);
  free(to8);
  errno = err;
  return rc;
}
