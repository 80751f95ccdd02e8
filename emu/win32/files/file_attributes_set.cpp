// SetFileAttributesA/W: read-only as the write bits of the mode, HIDDEN and
// SYSTEM in the stored attribute; and a file or folder closed to all but
// its owner.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/no_link.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/walk_folder.h"

namespace {

// Opens what linux_path names itself, a link not followed there nor in
// place of its folder, for acting on through its /proc name; its status in
// *st. ERROR_STOPPED_ON_SYMLINK when a link is there. A folder a walk holds
// is the folder held, whatever stands at its name now.
DWORD open_no_link(const char* linux_path, int* fd, struct stat* st, char* proc_name, size_t size) {
  const int self = emu_walk_folder_held(linux_path, strlen(linux_path), nullptr);
  const char* entry = ".";
  const int dir = self != EMU_WALK_FOLDER_NOT_HELD ? self : emu_open_parent_no_link(linux_path, &entry);
  *fd = dir >= 0 ? emu_sys_openat(dir, entry, O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
  const int err = errno;
  if (self == EMU_WALK_FOLDER_NOT_HELD) emu_close_parent_no_link(dir);
  if (*fd < 0) return emu_no_link_error(err, linux_path);
  if (fstat(*fd, st) != 0) return emu_win32_error_from_errno(errno);
  if (S_ISLNK(st->st_mode)) return ERROR_STOPPED_ON_SYMLINK;
  snprintf(proc_name, size, "/proc/self/fd/%d", *fd);
  return ERROR_SUCCESS;
}

BOOL set_attributes(const char* name, DWORD attributes, BOOL no_link) {
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  emu_file_name file;
  struct stat st;
  DWORD error = emu_file_name_stat(name, &file, &st);
  const char* target = file.linux_path;
  int fd = -1;
  char proc_name[32];
  // Without a link: the object opened itself is the one changed, whatever
  // is put in its place meanwhile.
  if (error == ERROR_SUCCESS && no_link) {
    error = open_no_link(file.linux_path, &fd, &st, proc_name, sizeof proc_name);
    target = proc_name;
  }
  if (error == ERROR_SUCCESS) error = emu_attributes_apply(target, &st, attributes);
  if (fd >= 0) close(fd);
  emu_file_name_free(&file);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

// Group and others lose every right on what name names; the owner keeps
// its own bits, so a read-only file stays read-only.
BOOL set_owner_only(const char* name) {
  emu_file_name file;
  struct stat st;
  DWORD error = emu_file_name_stat(name, &file, &st);
  int fd = -1;
  char proc_name[32];
  if (error == ERROR_SUCCESS) error = open_no_link(file.linux_path, &fd, &st, proc_name, sizeof proc_name);
  if (error == ERROR_SUCCESS && (st.st_mode & 07077) != 0 && emu_sys_chmod(proc_name, st.st_mode & 0700) != 0)
    error = emu_win32_error_from_errno(errno);
  if (fd >= 0) close(fd);
  emu_file_name_free(&file);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" DWORD emu_attributes_apply(const char* target, const struct stat* st, DWORD attributes) {
  // The stored bits first: a file system that cannot keep them fails the
  // call before the mode changes.
  const int err = emu_stored_attributes_set(target, attributes);
  if (err != 0) return err == ENOTSUP ? ERROR_NOT_SUPPORTED : emu_win32_error_from_errno(err);
  mode_t mode = st->st_mode & 07777;
  mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
  if (mode != (st->st_mode & 07777) && emu_sys_chmod(target, mode) != 0) return emu_win32_error_from_errno(errno);
  return ERROR_SUCCESS;
}

extern "C" BOOL emu_set_owner_only_w(LPCWSTR name) {
  return emu_through_narrow_name(name, FALSE, [](const char* name8) { return set_owner_only(name8); });
}

extern "C" BOOL SetFileAttributesA(LPCSTR name, DWORD attributes) {
  return emu_through_acp_name(name, FALSE,
                              [attributes](const char* name8) { return set_attributes(name8, attributes, FALSE); });
}

extern "C" BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes) {
  return emu_through_narrow_name(name, FALSE,
                                 [attributes](const char* name8) { return set_attributes(name8, attributes, FALSE); });
}

extern "C" BOOL emu_set_file_attributes_no_link_a(LPCSTR name, DWORD attributes) {
  return emu_through_acp_name(name, FALSE,
                              [attributes](const char* name8) { return set_attributes(name8, attributes, TRUE); });
}

extern "C" BOOL emu_set_file_attributes_no_link_w(LPCWSTR name, DWORD attributes) {
  return emu_through_narrow_name(name, FALSE,
                                 [attributes](const char* name8) { return set_attributes(name8, attributes, TRUE); });
}
