// DeleteFileA/W: a file, or a symbolic link itself, removed unless it is
// read-only; and the form of a tree walk, whose file's folder is opened
// without a link.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/files.h"
#include "emu/win32/files/no_link.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/settle_name.h"
#include "emu/win32/files/walk_folder.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// The file's folder: AT_FDCWD with the whole path, or, without a link, the
// folder opened itself with the last component. ERROR_SUCCESS or the error.
DWORD folder_of(const char* linux_path, BOOL no_link, int* dir, const char** entry) {
  *dir = AT_FDCWD;
  *entry = linux_path;
  if (!no_link) return ERROR_SUCCESS;
  *dir = emu_open_parent_no_link(linux_path, entry);
  return *dir >= 0 ? ERROR_SUCCESS : emu_no_link_error(errno, linux_path);
}

BOOL delete_file(const char* name, BOOL no_link) {
  emu_file_name file;
  emu_path_probe probe;
  DWORD error = emu_file_name_resolve_probe(name, &file, &probe);
  // Inside a walk the name is read again by the path the removal takes.
  const bool walking = emu_walk_active() != 0;
  int dir = AT_FDCWD;
  const char* entry = nullptr;
  struct stat st;
  // A torn file removed under one name would stay torn under its others;
  // it is held until it is gone. A removal by name waits for a live writer
  // of the file; one inside a tree walk (no link) settles only a file of
  // other names, which would stay torn: a tree's removal pays no lock per
  // file, and a writer that ends after it leaves its file in the folder,
  // whose removal then fails.
  emu_settled* settled = nullptr;
  if (error != ERROR_SUCCESS) {
    // the translation's error
  } else if ((error = folder_of(file.linux_path, no_link, &dir, &entry)) != ERROR_SUCCESS) {
    // a link where the file's folder was
  } else if (!file.dir_syntax && !no_link &&
             (error = emu_settle_name(file.linux_path, walking ? nullptr : &probe, &settled)) != ERROR_SUCCESS) {
    // a live writer, or a journal that could not be written back
  } else if ((no_link || walking ? fstatat(dir, entry, &st, AT_SYMLINK_NOFOLLOW)
                                 : emu_path_probe_stat(file.linux_path, &probe, 0, &st)) != 0) {
    // (what the translation read, unless a settle changed the name since)
    error = emu_path_errno_error(errno, file.linux_path);
  } else if (no_link && S_ISREG(st.st_mode) && st.st_nlink > 1 && !file.dir_syntax &&
             ((error = emu_settle_name(file.linux_path, nullptr, &settled)) != ERROR_SUCCESS ||
              fstatat(dir, entry, &st, AT_SYMLINK_NOFOLLOW) != 0)) {
    if (error == ERROR_SUCCESS) error = emu_path_errno_error(errno, file.linux_path);
  } else if (S_ISDIR(st.st_mode)) {
    error = ERROR_ACCESS_DENIED;
  } else if (file.dir_syntax) {
    error = ERROR_INVALID_NAME;
  } else if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
    error = ERROR_ACCESS_DENIED;
  } else if ((no_link ? emu_sys_unlinkat(dir, entry, 0) : emu_sys_unlink(file.linux_path)) != 0) {
    error = emu_path_errno_error(errno, file.linux_path);
  }
  emu_settle_end(settled);
  emu_close_parent_no_link(dir);
  emu_file_name_free(&file);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" BOOL DeleteFileA(LPCSTR name) {
  return emu_through_acp_name(name, FALSE, [](const char* name8) { return delete_file(name8, FALSE); });
}

extern "C" BOOL DeleteFileW(LPCWSTR name) {
  return emu_through_narrow_name(name, FALSE, [](const char* name8) { return delete_file(name8, FALSE); });
}

extern "C" BOOL emu_delete_file_no_link_w(LPCWSTR name) {
  return emu_through_narrow_name(name, FALSE, [](const char* name8) { return delete_file(name8, TRUE); });
}

extern "C" BOOL emu_delete_file_no_link_a(LPCSTR name) {
  return emu_through_acp_name(name, FALSE, [](const char* name8) { return delete_file(name8, TRUE); });
}
