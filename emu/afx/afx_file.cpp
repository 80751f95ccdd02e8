// CFile on a descriptor opened by a Windows name, and the exceptions'
// common base.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "emu/afx/afx_file.h"
#include "emu/afx/afx_file_internal.h"
#include "emu/win32/files/fileio.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/path.h"

namespace emu_afx {

int32_t file_cause_of(DWORD win_error) {
  switch (win_error) {
    case ERROR_SUCCESS: return CFileException::none;
    case ERROR_FILE_NOT_FOUND: return CFileException::fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return CFileException::badPath;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION: return CFileException::accessDenied;
    case ERROR_HANDLE_EOF: return CFileException::endOfFile;
    default: return CFileException::genericException;
  }
}

void throw_file_error(DWORD win_error) {
  throw new CFileException(file_cause_of(win_error), static_cast<int32_t>(win_error));
}

}  // namespace emu_afx

using emu_afx::throw_file_error;

namespace {

// The Windows error of a failed read or write on an open descriptor: EBADF
// there means the file was not opened for that direction.
DWORD io_error(int err) { return err == EBADF ? ERROR_ACCESS_DENIED : emu_win32_error_from_errno(err); }

// Opens the Linux path for the open flags; 0 or a Windows error code.
DWORD open_path(const char* path, UINT flags, int* fd) {
  const UINT access = flags & 3u;
  if (access == 3u) return ERROR_INVALID_PARAMETER;
  int oflags = O_CLOEXEC | (access == CFile::modeWrite ? O_WRONLY : access == CFile::modeReadWrite ? O_RDWR : O_RDONLY);
  if (flags & CFile::modeCreate) oflags |= O_CREAT | O_TRUNC;
  struct stat st;
  // Read-only is a missing owner-write bit, refused here even for root. A
  // name that is not there yet is for the open to judge; any other failure
  // to read the status is the open's.
  if (access != CFile::modeRead) {
    if (emu_sys_stat(path, &st) == 0) {
      if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
    } else if (errno != ENOENT && errno != ENOTDIR) {
      return emu_win32_error_from_errno(errno);
    }
  }
  *fd = emu_sys_open(path, oflags, 0666);
  if (*fd < 0) return errno == ENOENT ? emu_missing_path_error(path) : emu_win32_error_from_errno(errno);
  // A directory is no file; a file whose status cannot be read is not
  // taken as one either.
  DWORD error = ERROR_SUCCESS;
  if (emu_sys_fstat(*fd, &st) != 0)
    error = emu_win32_error_from_errno(errno);
  else if (S_ISDIR(st.st_mode))
    error = ERROR_ACCESS_DENIED;
  if (error != ERROR_SUCCESS) {
    emu_sys_close(*fd);
    *fd = -1;
    return error;
  }
  return ERROR_SUCCESS;
}

}  // namespace

CException::~CException() = default;
void CException::Delete() { delete this; }

CFile::CFile() : fd_(-1) {}
// A destructor may not throw: a file still open here is closed without a
// report; a caller that must know calls Close.
CFile::~CFile() {
  if (fd_ >= 0) emu_sys_close(fd_);
}

BOOL CFile::Open(const char* name, UINT flags, CFileException* error) {
  // A file still open is let go first; Open reports only its own failure.
  if (fd_ >= 0) emu_sys_close(fd_);
  fd_ = -1;
  DWORD win_error = ERROR_INVALID_NAME;
  char* path = name != nullptr ? emu_path_to_linux_dup(name, &win_error) : nullptr;
  if (path != nullptr) {
    win_error = open_path(path, flags, &fd_);
    free(path);
  }
  if (win_error == ERROR_SUCCESS) return TRUE;
  if (error != nullptr) {
    error->m_cause = emu_afx::file_cause_of(win_error);
    error->m_lOsError = static_cast<int32_t>(win_error);
  }
  return FALSE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (fd_ < 0) throw_file_error(ERROR_INVALID_HANDLE);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = emu_sys_read(fd_, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_file_error(io_error(errno));
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (fd_ < 0) throw_file_error(ERROR_INVALID_HANDLE);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = emu_sys_write(fd_, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_file_error(io_error(errno));
    if (n == 0) throw_file_error(ERROR_DISK_FULL);
    done += static_cast<UINT>(n);
  }
}

uint64_t CFile::Seek(int64_t offset, UINT from) {
  if (fd_ < 0) throw_file_error(ERROR_INVALID_HANDLE);
  const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  if (from > end) throw_file_error(ERROR_INVALID_PARAMETER);
  const off_t at = emu_sys_lseek(fd_, static_cast<off_t>(offset), whence);
  if (at < 0) throw_file_error(errno == EINVAL ? ERROR_NEGATIVE_SEEK : emu_win32_error_from_errno(errno));
  return static_cast<uint64_t>(at);
}

uint64_t CFile::GetLength() const {
  if (fd_ < 0) throw_file_error(ERROR_INVALID_HANDLE);
  struct stat st;
  if (emu_sys_fstat(fd_, &st) != 0) throw_file_error(emu_win32_error_from_errno(errno));
  return static_cast<uint64_t>(st.st_size);
}

// A failed close may have lost written bytes: it is reported, and the
// descriptor is gone either way.
void CFile::Close() {
  if (fd_ < 0) return;
  const int closed = emu_sys_close(fd_);
  fd_ = -1;
  if (closed != 0) throw_file_error(emu_win32_error_from_errno(errno));
}

BOOL CFile::IsOpen() const { return fd_ >= 0 ? TRUE : FALSE; }
