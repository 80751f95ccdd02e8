// GetFileInformationByHandle: the device and inode of an open file or
// directory as Windows gives them, a volume serial number and a file index.
#include <errno.h>
#include <sys/stat.h>

#include "emu/win32/files/fd_handle.h"
#include "emu/win32/files/file_identity.h"
#include "emu/win32/files/file_internal.h"

static_assert(sizeof(BY_HANDLE_FILE_INFORMATION) == 52, "the Windows layout");

extern "C" BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info) {
  emu_fd_object* o = emu_fd_object_of(file);
  if (o == nullptr) return FALSE;
  struct stat st;
  if (o->is_pipe || info == nullptr || fstat(o->fd, &st) != 0) {
    SetLastError(o->is_pipe || info == nullptr ? ERROR_INVALID_HANDLE : emu_win32_error_from_errno(errno));
    return FALSE;
  }
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  info->dwFileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  uint64_t times[3];
  emu_file_times(o->fd, "", &st, &times[0], &times[1], &times[2]);
  emu_filetime_put(times[0], &info->ftCreationTime);
  emu_filetime_put(times[1], &info->ftLastAccessTime);
  emu_filetime_put(times[2], &info->ftLastWriteTime);
  // The serial folds the 64-bit device number into 32 bits: the major and
  // minor numbers in use fit, so devices stay apart.
  const uint64_t device = static_cast<uint64_t>(st.st_dev);
  info->dwVolumeSerialNumber = static_cast<DWORD>(device ^ (device >> 32));
  const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  info->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  info->nFileSizeLow = static_cast<DWORD>(size);
  info->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
  const uint64_t index = static_cast<uint64_t>(st.st_ino);
  info->nFileIndexHigh = static_cast<DWORD>(index >> 32);
  info->nFileIndexLow = static_cast<DWORD>(index);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
