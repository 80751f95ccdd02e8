// CopyFileA/W and CopyFileExA/W: the checks of both names, then the copy
// of file_copy_data.cpp; and the form of a tree walk, whose source is
// opened without a link.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/no_link.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/sys_seam.h"

namespace {

struct CopyRequest {
  BOOL fail_if_exists;
  LPPROGRESS_ROUTINE progress;
  LPVOID data;
  LPBOOL cancel;
  BOOL no_link;
};

// The source opened for reading with its folder and itself no link (the
// walk listed it as a plain file): the descriptor and its status in *src,
// or -1 with *error.
int open_source_no_link(const char* linux_path, struct stat* src, DWORD* error) {
  const char* entry = nullptr;
  const int dir = emu_open_parent_no_link(linux_path, &entry);
  const int in = dir >= 0 ? emu_sys_openat(dir, entry, O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
  const int err = errno;
  emu_close_parent_no_link(dir);
  if (in < 0) {
    *error = emu_no_link_error(err, linux_path);
    return -1;
  }
  // A folder put in the file's place is refused as CopyFile refuses one.
  if (fstat(in, src) != 0) {
    *error = emu_win32_error_from_errno(errno);
  } else if (S_ISDIR(src->st_mode)) {
    *error = ERROR_ACCESS_DENIED;
  } else {
    return in;
  }
  emu_sys_close(in);
  return -1;
}

DWORD copy_once(const char* existing, const char* new_name, const CopyRequest& r) {
  emu_file_name from = {nullptr, nullptr, 0, 0}, to = {nullptr, nullptr, 0, 0};
  emu_path_probe from_probe, to_probe;
  DWORD error = emu_file_name_resolve_probe(existing, &from, &from_probe);
  if (error == ERROR_SUCCESS) error = emu_file_name_resolve_probe(new_name, &to, &to_probe);
  struct stat src, dst;
  // A walk's source is opened first, without a link, and its status read
  // through the open file; any other source is asked by name.
  int in = -1;
  bool target_missing = false, target_seen = false;
  if (error != ERROR_SUCCESS) {
    // the translation's error
  } else if (r.no_link) {
    in = open_source_no_link(from.linux_path, &src, &error);
  } else if (emu_path_probe_stat(from.linux_path, &from_probe, 1, &src) != 0) {
    error = emu_path_probe_error(errno, from.linux_path, &from_probe);
  }
  if (error != ERROR_SUCCESS) {
    // the source cannot be copied
  } else if (S_ISDIR(src.st_mode)) {
    error = ERROR_ACCESS_DENIED;
  } else if (from.dir_syntax || to.dir_syntax) {
    error = ERROR_INVALID_NAME;
  } else if (!emu_mode_allows(&src, TRUE, FALSE)) {
    error = ERROR_ACCESS_DENIED;
  } else if (emu_path_probe_stat(to.linux_path, &to_probe, 1, &dst) != 0) {
    target_missing = errno == ENOENT;
  } else {
    target_seen = true;
    if (r.fail_if_exists)
      error = ERROR_FILE_EXISTS;
    else if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino)
      error = ERROR_SHARING_VIOLATION;  // the copy would replace its own source
    else if (S_ISDIR(dst.st_mode) || (dst.st_mode & S_IWUSR) == 0)
      error = ERROR_ACCESS_DENIED;
  }
  // Any other source is opened only now, by the name its status came from:
  // a file put there meanwhile fails the copy as a changed source.
  if (error == ERROR_SUCCESS && !r.no_link && (in = emu_sys_open(from.linux_path, O_RDONLY | O_CLOEXEC)) < 0)
    error = emu_path_errno_error(errno, from.linux_path);
  if (error == ERROR_SUCCESS) {
    error = emu_copy_file_data_from(in, &src, to.linux_path, r.fail_if_exists, r.progress, r.data, r.cancel,
                                    target_seen ? &dst : nullptr, target_missing ? TRUE : FALSE);
    in = -1;
  }
  if (in >= 0) emu_sys_close(in);
  emu_file_name_free(&from);
  emu_file_name_free(&to);
  return error;
}

BOOL copy_file(const char* existing, const char* new_name, const CopyRequest& r) {
  DWORD error = copy_once(existing, new_name, r);
  // A target made by another process after the copy found none is not
  // replaced unlooked at (its new file is linked in only where nothing
  // is): the copy begins again and finds it. Each new beginning follows
  // another's change; the bound keeps a name that answers both ways from
  // holding the call.
  for (int tries = 0; error == ERROR_FILE_EXISTS && !r.fail_if_exists && tries < 64; ++tries)
    error = copy_once(existing, new_name, r);
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" BOOL CopyFileA(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists) {
  const CopyRequest r = {fail_if_exists, nullptr, nullptr, nullptr, FALSE};
  return emu_through_acp_names(existing, new_name, FALSE,
                               [&r](const char* a, const char* b) { return copy_file(a, b, r); });
}

extern "C" BOOL CopyFileW(LPCWSTR existing, LPCWSTR new_name, BOOL fail_if_exists) {
  const CopyRequest r = {fail_if_exists, nullptr, nullptr, nullptr, FALSE};
  return emu_through_wide_names(existing, new_name, FALSE,
                                [&r](const char* a, const char* b) { return copy_file(a, b, r); });
}

extern "C" BOOL CopyFileExA(LPCSTR existing, LPCSTR new_name, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel,
                            DWORD flags) {
  const CopyRequest r = {(flags & COPY_FILE_FAIL_IF_EXISTS) != 0, progress, data, cancel, FALSE};
  return emu_through_acp_names(existing, new_name, FALSE,
                               [&r](const char* a, const char* b) { return copy_file(a, b, r); });
}

extern "C" BOOL CopyFileExW(LPCWSTR existing, LPCWSTR new_name, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel,
                            DWORD flags) {
  const CopyRequest r = {(flags & COPY_FILE_FAIL_IF_EXISTS) != 0, progress, data, cancel, FALSE};
  return emu_through_wide_names(existing, new_name, FALSE,
                                [&r](const char* a, const char* b) { return copy_file(a, b, r); });
}

extern "C" BOOL emu_copy_file_no_link_w(LPCWSTR existing, LPCWSTR new_name, BOOL fail_if_exists) {
  const CopyRequest r = {fail_if_exists, nullptr, nullptr, nullptr, TRUE};
  return emu_through_wide_names(existing, new_name, FALSE,
                                [&r](const char* a, const char* b) { return copy_file(a, b, r); });
}
