/* What an open file or directory is: GetFileInformationByHandle. Two
   handles name one object when the volume serial number and the file index
   agree, whatever names opened them (a share and a drive, a link in a
   parent, a hard link). */
#ifndef EMU_WIN32_FILE_IDENTITY_H
#define EMU_WIN32_FILE_IDENTITY_H

#include "emu/win32/files/fileattr.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
} BY_HANDLE_FILE_INFORMATION, *PBY_HANDLE_FILE_INFORMATION, *LPBY_HANDLE_FILE_INFORMATION;

/* Fills *info for a file handle, or a directory handle opened with
   FILE_FLAG_BACKUP_SEMANTICS. The volume serial number stands for the
   device the object lives on (not a drive's label serial: two drives on one
   device give one number), the file index for its inode. Attributes say
   DIRECTORY, READONLY (no owner-write bit) or NORMAL. FALSE with
   ERROR_INVALID_HANDLE for a pipe or anything else. */
BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info);

#ifdef __cplusplus
}
#endif

#endif
