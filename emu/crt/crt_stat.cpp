// _stat64, _stat64i32 and _utime64 over Windows names, narrow and wide.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/crt/crt_io.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// Answers status queries and sets file times for Windows names on top of the host's files. A name
// is translated to a host path, the host's status is read, and its fields are rebuilt as the
// Windows runtime reports them, with permissions simplified to a read-only test and a check of the
// name. The 32-bit size variant runs the full query and narrows the result, and the wide entry
// points convert to UTF-8 and join the same helpers. Each helper owns its translated path and must
// free it without losing errno.
bool has_wildcard(const char* name) { return strpbrk(name, "*?") != nullptr; }

// A name ending in a separator must name a directory.
bool ends_with_separator(const char* name) {
  size_t n = strlen(name);
  return n > 0 && (name[n - 1] == '\\' || name[n - 1] == '/');
}

// Fills *out only after the last check has passed, so a failed call leaves it untouched.
int stat_name(const char* name, struct _stat64* out) {
  if (name == nullptr || out == nullptr) return crt_fail(CRT_EINVAL);
  // The host allows '*' and '?' in file names, so a pattern must be turned away here before it can
  // match such a file.
  if (has_wildcard(name)) return crt_fail(CRT_ENOENT);
  // The translation has mostly read the status already.
  emu_path_probe probe;
  DWORD error = ERROR_SUCCESS;
  char* path = emu_path_to_linux_dup_probe(name, &error, &probe);
  if (path == nullptr) return crt_fail_from_win32(error);
  struct stat st;
  int rc = emu_path_probe_stat(path, &probe, 1, &st);
  if (rc != 0) {
    // free may change errno, which the conversion below still needs.
    int err = errno;
    free(path);
    errno = err;
    return crt_fail_from_linux();
  }
  // "a.txt\" on a regular file gives ENOENT. Names of up to three characters, the length of "C:\",
  // are exempt.
  if (ends_with_separator(name) && !S_ISDIR(st.st_mode) && strlen(name) > 3) {
    free(path);
    return crt_fail(CRT_ENOENT);
  }
  // Whatever is not a directory, character device or pipe is reported as a regular file, host
  // sockets and block devices included.
  uint16_t mode = S_ISDIR(st.st_mode)    ? (_S_IFDIR | _S_IEXEC)
                  : S_ISCHR(st.st_mode)  ? _S_IFCHR
                  : S_ISFIFO(st.st_mode) ? _S_IFIFO
                                         : _S_IFREG;
  mode |= _S_IREAD;
  if (!crt_mode_is_readonly(st.st_mode)) mode |= _S_IWRITE;
  // Execute permission of a file follows from its name; the host's execute bits are not consulted.
  if (!S_ISDIR(st.st_mode) && emu_name_is_executable(name)) mode |= _S_IEXEC;
  // Copies the owner's bits to group and others: read and write, 0600, becomes 0660 here and 0666
  // after the next line.
  mode |= (mode & 0700) >> 3;
  mode |= (mode & 0700) >> 6;
  int drive = crt_drive_of(name);
  // Also leaves st_ino, st_uid and st_gid at 0, as nothing below sets them.
  memset(out, 0, sizeof *out);
  out->st_dev = out->st_rdev = drive > 0 ? static_cast<uint32_t>(drive - 1) : 0;
  out->st_mode = mode;
  out->st_nlink = 1;
  out->st_size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
  out->st_atime = st.st_atim.tv_sec;
  out->st_mtime = st.st_mtim.tv_sec;
  // Uses the host path, so it has to come before the free.
  out->st_ctime = crt_creation_time(path, &st);
  free(path);
  return 0;
}

// out must not be null: stat_name sees only the local structure, so the entry points check the
// caller's pointer.
int stat_name_i32(const char* name, struct _stat64i32* out) {
  struct _stat64 full;
  if (stat_name(name, &full) != 0) return -1;
  // 2147483647 bytes still fit; one more fails instead of wrapping to a negative size.
  if (full.st_size > INT32_MAX) return crt_fail(CRT_EOVERFLOW);
  out->st_dev = full.st_dev;
  out->st_ino = full.st_ino;
  out->st_mode = full.st_mode;
  out->st_nlink = full.st_nlink;
  out->st_uid = full.st_uid;
  out->st_gid = full.st_gid;
  out->st_rdev = full.st_rdev;
  out->st_size = static_cast<int32_t>(full.st_size);
  out->st_atime = full.st_atime;
  out->st_mtime = full.st_mtime;
  out->st_ctime = full.st_ctime;
  return 0;
}

int utime_name(const char* name, struct __utimbuf64* times) {
  char* path = crt_linux_path(name);
  if (path == nullptr) return -1;
  struct stat st;
  int rc = 0;
  if (stat(path, &st) != 0) {
    rc = crt_fail_from_linux();
  } else if (!S_ISDIR(st.st_mode) && crt_mode_is_readonly(st.st_mode)) {
    // A file's times are set through a handle opened for writing; a
    // directory's (set back after a probe file came and went) are not.
    rc = crt_fail(CRT_EACCES);
  } else {
    // The first entry is the access time and the second the modification time, the order utimensat
    // expects.
    struct timespec ts[2];
    if (times == nullptr) {
      // UTIME_NOW makes the host use its current time and ignore tv_sec.
      ts[0].tv_nsec = ts[1].tv_nsec = UTIME_NOW;
      ts[0].tv_sec = ts[1].tv_sec = 0;
    } else if (times->actime < 0 || times->modtime < 0) {
      rc = crt_fail(CRT_EINVAL);
    } else {
      ts[0].tv_sec = static_cast<time_t>(times->actime);
      ts[1].tv_sec = static_cast<time_t>(times->modtime);
      ts[0].tv_nsec = ts[1].tv_nsec = 0;
    }
    // The test of rc keeps the EINVAL of a negative time from being followed by a call with unset
    // times.
    if (rc == 0 && emu_sys_utimensat(AT_FDCWD, path, ts, 0) != 0) rc = crt_fail_from_linux();
  }
  // Saved so that the free cannot replace the error reported above.
  int err = errno;
  free(path);
  errno = err;
  return rc;
}

}  // namespace

extern "C" int _stat64(const char* name, struct _stat64* status) { return stat_name(name, status); }
extern "C" int _wstat64(const char16_t* name, struct _stat64* status) {
  return crt_through_utf8(name, [status](const char* n) { return stat_name(n, status); });
}
extern "C" int _stat64i32(const char* name, struct _stat64i32* status) {
  if (status == nullptr) return crt_fail(CRT_EINVAL);
  return stat_name_i32(name, status);
}
extern "C" int _wstat64i32(const char16_t* name, struct _stat64i32* status) {
  if (status == nullptr) return crt_fail(CRT_EINVAL);
  return crt_through_utf8(name, [status](const char* n) { return stat_name_i32(n, status); });
}
extern "C" int _utime64(const char* name, struct __utimbuf64* times) {
  if (name == nullptr) return crt_fail(CRT_EINVAL);
  return utime_name(name, times);
}
extern "C" int _wutime64(const char16_t* name, struct __utimbuf64* times) {
  return crt_through_utf8(name, [times](const char* n) { return utime_name(n, times); });
}
