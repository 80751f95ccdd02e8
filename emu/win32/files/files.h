/* Files and directories by name, on real disk: opening and creating files,
   copying, moving and deleting them, making and removing directories.

   Names are Windows names, translated at the call (path.h): the drive table
   and the current directories, '\' and '/', letter case ignored component
   by component. A forms take names in the ANSI code page (codepage.h), W
   forms UTF-16. Refused with ERROR_INVALID_NAME: the characters
   < > : " | ? * and control characters in a name (path.h), and components
   that Windows keeps for devices (CON, PRN, AUX, NUL, COM1-9, LPT1-9,
   CONIN$, CONOUT$, with or without an extension); CreateFile alone opens
   "NUL" (any directory, any extension) as the null device. Trailing dots
   and blanks leave the last component, as on Windows ("a.txt. " is
   "a.txt"). A name ending in a separator can only name a directory: given
   for a file it gives ERROR_INVALID_NAME.

   Read-only (the owner-write bit clear) is enforced here, also for root:
   such a file cannot be opened for writing, overwritten, replaced or
   deleted (ERROR_ACCESS_DENIED), nor can such a directory be removed; it
   can be moved and renamed. Other access is decided by the mode bits, again
   without root's override. Sharing modes are accepted and not enforced.
   Every call sets the last error; a success sets ERROR_SUCCESS (CreateFile
   with CREATE_ALWAYS or OPEN_ALWAYS sets ERROR_ALREADY_EXISTS when the
   file was there). */
#ifndef EMU_WIN32_FILES_H
#define EMU_WIN32_FILES_H

#include "emu/win32/files/fileio.h"

#ifdef __cplusplus
extern "C" {
#endif

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define FILE_READ_DATA 0x0001u
#define FILE_WRITE_DATA 0x0002u
#define FILE_APPEND_DATA 0x0004u

#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u
#define FILE_SHARE_DELETE 0x4u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u

/* Opens or creates a file, or with FILE_FLAG_BACKUP_SEMANTICS opens a
   directory (for its times; a directory never reads or writes). Access:
   GENERIC_READ / FILE_READ_DATA read, GENERIC_WRITE / FILE_WRITE_DATA
   write, FILE_APPEND_DATA alone appends, GENERIC_ALL both; 0 asks for
   neither. Dispositions as on Windows: CREATE_NEW fails with
   ERROR_FILE_EXISTS, OPEN_EXISTING and TRUNCATE_EXISTING with
   ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND, TRUNCATE_EXISTING without
   write access and an unknown disposition with ERROR_INVALID_PARAMETER. A
   directory without FILE_FLAG_BACKUP_SEMANTICS, or to be created or
   truncated, gives ERROR_ACCESS_DENIED. A new file takes READONLY, HIDDEN
   and SYSTEM from the flags (the handle still writes). DELETE_ON_CLOSE
   removes the name at once, so the file goes with its last handle. The
   template and the other flags are ignored. The handle is inheritable when
   the security attributes say so. INVALID_HANDLE_VALUE on failure. */
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE template_file);
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE template_file);

/* Removes a file (a symbolic link itself). ERROR_ACCESS_DENIED for a
   directory or a read-only file. */
BOOL DeleteFileA(LPCSTR name);
BOOL DeleteFileW(LPCWSTR name);

#define COPY_FILE_FAIL_IF_EXISTS 0x1u
#define PROGRESS_CONTINUE 0u
#define PROGRESS_CANCEL 1u
#define PROGRESS_STOP 2u
#define PROGRESS_QUIET 3u
#define CALLBACK_CHUNK_FINISHED 0u
#define CALLBACK_STREAM_SWITCH 1u

typedef union _LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  int64_t QuadPart;
} LARGE_INTEGER;

/* Called once with CALLBACK_STREAM_SWITCH before the data, then with
   CALLBACK_CHUNK_FINISHED after each piece (once for an empty file). */
typedef DWORD (*LPPROGRESS_ROUTINE)(LARGE_INTEGER total_size, LARGE_INTEGER total_transferred,
                                    LARGE_INTEGER stream_size, LARGE_INTEGER stream_transferred, DWORD stream_number,
                                    DWORD reason, HANDLE source, HANDLE destination, LPVOID data);

/* Copies a file's data, its mode (read-only with it), its HIDDEN and SYSTEM
   bits and its last-write time. The copy is written beside the new name
   and renamed onto it at the end, so a failed or cancelled copy leaves no
   part behind and the old file, if any, whole. ERROR_FILE_EXISTS when the
   new name exists and may not be replaced, ERROR_ACCESS_DENIED for a
   directory on either side or a read-only file to replace,
   ERROR_SHARING_VIOLATION when both names are the same file. The Ex form
   reports progress, stops with ERROR_REQUEST_ABORTED when *cancel turns
   TRUE or the routine answers PROGRESS_CANCEL or PROGRESS_STOP, and knows
   the flag COPY_FILE_FAIL_IF_EXISTS (others are ignored). */
BOOL CopyFileA(LPCSTR existing, LPCSTR new_name, BOOL fail_if_exists);
BOOL CopyFileW(LPCWSTR existing, LPCWSTR new_name, BOOL fail_if_exists);
BOOL CopyFileExA(LPCSTR existing, LPCSTR new_name, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel,
                 DWORD flags);
BOOL CopyFileExW(LPCWSTR existing, LPCWSTR new_name, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel,
                 DWORD flags);

#define MOVEFILE_REPLACE_EXISTING 0x1u
#define MOVEFILE_COPY_ALLOWED 0x2u
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x4u
#define MOVEFILE_WRITE_THROUGH 0x8u

/* Renames a file or a directory. ERROR_ALREADY_EXISTS when the new name
   exists (MoveFileEx with MOVEFILE_REPLACE_EXISTING replaces a file, not a
   directory nor a read-only file: ERROR_ACCESS_DENIED). A name that differs
   only in letter case renames the file to that spelling. Across file
   systems a file is copied and the original removed when
   MOVEFILE_COPY_ALLOWED is given (MoveFile always allows it); a directory
   gives ERROR_NOT_SAME_DEVICE. Moving a directory into itself gives
   ERROR_SHARING_VIOLATION. Delayed moves are not available
   (ERROR_NOT_SUPPORTED) and a null new name gives ERROR_INVALID_PARAMETER.
   MOVEFILE_WRITE_THROUGH commits the data of a copy to disk. */
BOOL MoveFileA(LPCSTR existing, LPCSTR new_name);
BOOL MoveFileW(LPCWSTR existing, LPCWSTR new_name);
BOOL MoveFileExA(LPCSTR existing, LPCSTR new_name, DWORD flags);
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR new_name, DWORD flags);

/* Makes a directory. ERROR_ALREADY_EXISTS when the name exists,
   ERROR_PATH_NOT_FOUND when its parent does not. The Ex form gives the new
   directory the mode and the HIDDEN and SYSTEM bits of the template
   directory (ERROR_DIRECTORY when the template is not one). Of the
   security attributes only one request is read: the descriptor of
   emu_owner_only_descriptor makes the folder its owner's alone from its
   first moment (mode 0700 whatever the umask), so no one else can put an
   entry in it before the caller closes it; any other is ignored, and the
   Ex forms ignore them all. */
BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security);
BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES security);
BOOL CreateDirectoryExA(LPCSTR template_dir, LPCSTR name, LPSECURITY_ATTRIBUTES security);
BOOL CreateDirectoryExW(LPCWSTR template_dir, LPCWSTR name, LPSECURITY_ATTRIBUTES security);
/* A security descriptor (self-relative; its one DACL entry allows all
   access to OWNER RIGHTS, S-1-3-4) for what must be its owner's alone.
   Constant: read it, never write it. */
LPVOID emu_owner_only_descriptor(void);

/* Removes an empty directory (a symbolic link to one is removed itself).
   ERROR_DIR_NOT_EMPTY, ERROR_DIRECTORY for a file, ERROR_ACCESS_DENIED for
   a read-only directory or the root of a drive, ERROR_SHARING_VIOLATION for
   the current directory. */
BOOL RemoveDirectoryA(LPCSTR name);
BOOL RemoveDirectoryW(LPCWSTR name);

#ifdef __cplusplus
}
static_assert(sizeof(LARGE_INTEGER) == 8, "LARGE_INTEGER");
#endif

#endif
