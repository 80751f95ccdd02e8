// CreateFileA/W: files opened and created on disk by the Windows rules of
// access and disposition, directories opened for their times.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/win32/files/fd_handle.h"
#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/files.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/sys_seam.h"

namespace {

struct Request {
  bool read;
  bool write;
  bool append_only;
  DWORD disposition;
  DWORD flags;
  bool inheritable;
  DWORD share;
};

int open_flags(const Request& r) {
  int flags = O_CLOEXEC | O_NOCTTY;
  flags |= r.read && r.write ? O_RDWR : r.write ? O_WRONLY : O_RDONLY;
  if (r.append_only) flags |= O_APPEND;
  if ((r.flags & FILE_FLAG_WRITE_THROUGH) != 0) flags |= O_DSYNC;
  return flags;
}

// "NUL", with any directory and extension, is the null device.
bool names_null_device(const char* name) {
  const char* last = name;
  for (const char* p = name; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || (*p == ':' && p == name + 1)) last = p + 1;
  size_t len = strlen(last);
  while (len > 0 && (last[len - 1] == ' ' || last[len - 1] == '.')) --len;
  size_t base = 0;
  while (base < len && last[base] != '.') ++base;
  while (base > 0 && last[base - 1] == ' ') --base;
  return base == 3 && (last[0] | 0x20) == 'n' && (last[1] | 0x20) == 'u' && (last[2] | 0x20) == 'l';
}

HANDLE handle_of(int fd, const Request& r, DWORD error) {
  if (fd < 0) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = emu_fd_handle_new(fd, FALSE, r.inheritable ? TRUE : FALSE);
  return h != nullptr ? h : INVALID_HANDLE_VALUE;
}

// Opens what stands at a name taken for a file without waiting: a FIFO
// would wait for its other end, a device for its line, and a look at the
// status (no access asked) must answer at once. Whatever stat saw there,
// another object may take the name before the open, so every open here
// waits for nothing; the descriptor then reads and writes as usual. A file
// under another's lease answers EWOULDBLOCK: a regular file is opened
// again to wait for the lease's break, as before.
int open_without_waiting(const char* linux_path, int flags) {
  int fd = emu_sys_open(linux_path, flags | O_NONBLOCK);
  if (fd < 0 && errno == EWOULDBLOCK) {
    struct stat st;
    if (stat(linux_path, &st) == 0 && S_ISREG(st.st_mode)) return emu_sys_open(linux_path, flags);
    errno = EWOULDBLOCK;
    return -1;
  }
  // F_SETFL takes only the status flags of `flags` (append, not waiting).
  if (fd >= 0) fcntl(fd, F_SETFL, flags);
  return fd;
}

// An existing file or directory (st) opened by the disposition; -1 with
// *error.
int open_existing(const emu_file_name& file, const struct stat& st, const Request& r, DWORD* error) {
  if (r.disposition == CREATE_NEW) {
    *error = ERROR_FILE_EXISTS;
    return -1;
  }
  const bool truncates = r.disposition == CREATE_ALWAYS || r.disposition == TRUNCATE_EXISTING;
  if (S_ISDIR(st.st_mode)) {
    if ((r.flags & FILE_FLAG_BACKUP_SEMANTICS) == 0 || truncates || (r.write && (st.st_mode & S_IWUSR) == 0)) {
      *error = ERROR_ACCESS_DENIED;
      return -1;
    }
    int fd = emu_sys_open(file.linux_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) *error = emu_path_errno_error(errno, file.linux_path);
    return fd;
  }
  if (file.dir_syntax) {
    *error = ERROR_INVALID_NAME;
    return -1;
  }
  // Another handle's share mode may forbid this access, or this one's the
  // access of the handles already open.
  if (emu_share_check(st.st_dev, st.st_ino, r.read, r.write || truncates, r.share) != ERROR_SUCCESS) {
    *error = ERROR_SHARING_VIOLATION;
    return -1;
  }
  // Read-only holds for root too; other access follows the mode bits.
  if (((r.write || truncates) && (st.st_mode & S_IWUSR) == 0) || !emu_mode_allows(&st, r.read, r.write || truncates)) {
    *error = ERROR_ACCESS_DENIED;
    return -1;
  }
  int flags = open_flags(r);
  if (truncates) flags |= O_TRUNC;
  if (truncates && !r.write) flags = (flags & ~O_ACCMODE) | O_RDWR;  // CREATE_ALWAYS with read access alone
  int fd = open_without_waiting(file.linux_path, flags);
  if (fd < 0) *error = emu_path_errno_error(errno, file.linux_path);
  return fd;
}

// A new file, with the attributes the flags ask for.
int create_new(const emu_file_name& file, const Request& r, DWORD* error) {
  if (file.dir_syntax) {
    *error = ERROR_INVALID_NAME;
    return -1;
  }
  // Windows runs a program by its extension: such a file is made runnable
  // here, so that the command interpreter can start it by name.
  mode_t mode = emu_name_is_executable(file.linux_path) ? 0777 : 0666;
  if ((r.flags & FILE_ATTRIBUTE_READONLY) != 0) mode &= ~static_cast<mode_t>(0222);
  int flags = open_flags(r) | O_CREAT | O_EXCL;
  if (!r.read && !r.write) flags = (flags & ~O_ACCMODE) | O_RDONLY;
  int fd = emu_sys_open(file.linux_path, flags, mode);
  if (fd < 0) {
    *error = errno == EEXIST ? ERROR_FILE_EXISTS : emu_path_errno_error(errno, file.linux_path);
    return -1;
  }
  const DWORD stored = r.flags & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  if (stored != 0) emu_stored_attributes_set(file.linux_path, stored);
  return fd;
}

// Joins a new handle of a regular file to the open files for share modes.
void join_open_files(HANDLE h, const Request& r) {
  emu_fd_object* o = emu_fd_object_of(h);
  struct stat st;
  if (o == nullptr || fstat(o->fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const bool truncates = r.disposition == CREATE_ALWAYS || r.disposition == TRUNCATE_EXISTING;
  o->share = emu_share_acquire(st.st_dev, st.st_ino, r.read, r.write || truncates, r.share);
}

// Share-mode checks and the open are one step for other threads.
struct Share_Guard {
  Share_Guard() { emu_share_lock(); }
  ~Share_Guard() { emu_share_unlock(); }
};

HANDLE create_file(const char* name, const Request& r) {
  Share_Guard guard;
  if (names_null_device(name)) {
    int fd = emu_sys_open("/dev/null", open_flags(r));
    return handle_of(fd, r, emu_win32_error_from_errno(errno));
  }
  emu_file_name file;
  DWORD error = emu_file_name_resolve(name, &file);
  if (error != ERROR_SUCCESS) return handle_of(-1, r, error);
  struct stat st;
  bool existed = stat(file.linux_path, &st) == 0;
  int fd = -1;
  if (existed) {
    fd = open_existing(file, st, r, &error);
  } else if (errno != ENOENT) {
    error = emu_win32_error_from_errno(errno);
  } else if (r.disposition == OPEN_EXISTING || r.disposition == TRUNCATE_EXISTING) {
    error = emu_missing_path_error(file.linux_path);
  } else {
    fd = create_new(file, r, &error);
    // Made by someone else meanwhile: open it as the disposition says.
    if (fd < 0 && error == ERROR_FILE_EXISTS && r.disposition != CREATE_NEW && stat(file.linux_path, &st) == 0) {
      existed = true;
      fd = open_existing(file, st, r, &error);
    }
  }
  if (fd >= 0 && (r.flags & FILE_FLAG_DELETE_ON_CLOSE) != 0) emu_sys_unlink(file.linux_path);
  emu_file_name_free(&file);
  HANDLE h = handle_of(fd, r, error);
  if (h != INVALID_HANDLE_VALUE) join_open_files(h, r);
  if (h != INVALID_HANDLE_VALUE)
    SetLastError(existed && (r.disposition == CREATE_ALWAYS || r.disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                             : ERROR_SUCCESS);
  return h;
}

// The request, or false with the last error set for arguments Windows
// refuses.
bool make_request(DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                  Request* r) {
  r->read = (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0;
  r->write = (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
  r->append_only = (access & FILE_APPEND_DATA) != 0 && (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)) == 0;
  r->disposition = disposition;
  r->flags = flags;
  r->inheritable = security != nullptr && security->bInheritHandle;
  r->share = share;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING || (disposition == TRUNCATE_EXISTING && !r->write)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

}  // namespace

extern "C" HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                              DWORD flags, HANDLE template_file) {
  Request r;
  if (!make_request(access, share, security, disposition, flags, &r)) return INVALID_HANDLE_VALUE;
  return emu_through_acp_name(name, INVALID_HANDLE_VALUE, [&r](const char* name8) {
    return emu_is_drive_device_name(name8) ? emu_drive_device_open(name8) : create_file(name8, r);
  });
}

extern "C" HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD flags, HANDLE template_file) {
  Request r;
  if (!make_request(access, share, security, disposition, flags, &r)) return INVALID_HANDLE_VALUE;
  return emu_through_narrow_name(name, INVALID_HANDLE_VALUE, [&r](const char* name8) {
    return emu_is_drive_device_name(name8) ? emu_drive_device_open(name8) : create_file(name8, r);
  });
}
