/* File attributes, file times and the error mode. */
#ifndef EMU_WIN32_FILEATTR_H
#define EMU_WIN32_FILEATTR_H

#include "emu/win32/core/types.h"
#include "emu/win32/files/fileio.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef EMU_FILETIME_DEFINED
#define EMU_FILETIME_DEFINED
/* 100-nanosecond intervals since 1601-01-01 UTC. */
typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;
#endif

/* Attributes of a file or directory (symbolic links followed):
   FILE_ATTRIBUTE_DIRECTORY for directories, READONLY when the owner-write bit
   is clear, HIDDEN when the name starts with '.', NORMAL when none of these
   applies; HIDDEN and SYSTEM also from an extended attribute that
   SetFileAttributes stores. INVALID_FILE_ATTRIBUTES with
   ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME,
   ERROR_ACCESS_DENIED ... The A forms of this header and of files.h,
   find.h and volume.h take and give names in the ANSI code page. */
DWORD GetFileAttributesA(LPCSTR name);
DWORD GetFileAttributesW(LPCWSTR name);

/* READONLY clears the write bits of the mode, its absence gives the owner
   the write bit back; HIDDEN and SYSTEM are kept in the extended attribute
   "user.emu.attributes" (a name starting with a dot stays hidden); the
   other bits are accepted and not kept. FALSE with ERROR_NOT_SUPPORTED when
   HIDDEN or SYSTEM is asked of a file system without extended attributes,
   ERROR_INVALID_PARAMETER for INVALID_FILE_ATTRIBUTES, and the errors of
   GetFileAttributes. */
BOOL SetFileAttributesA(LPCSTR name, DWORD attributes);
BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes);
/* SetFileAttributes of a file or folder that a tree walk decided, from a
   listing, is no link: a link put in its place since (the last component)
   is not followed, and the call fails with ERROR_STOPPED_ON_SYMLINK,
   changing nothing. */
BOOL emu_set_file_attributes_no_link_a(LPCSTR name, DWORD attributes);
BOOL emu_set_file_attributes_no_link_w(LPCWSTR name, DWORD attributes);
/* CreateDirectoryW whose new folder gets the attributes (as
   SetFileAttributes gives them) before it takes its name: it is made under
   a hidden name in the same folder, given them through its descriptor,
   and renamed to the name only where nothing stands there. A folder whose
   attributes cannot be set goes from its hidden name, so no folder at the
   name, another process's put there meanwhile, is ever removed. security
   is honoured as CreateDirectoryW honours it (an owner-only request makes
   the folder its owner's alone from the mkdir on). The errors of
   CreateDirectoryW, then of SetFileAttributes. */
BOOL emu_create_directory_with_attributes_w(LPCWSTR name, LPSECURITY_ATTRIBUTES security, DWORD attributes);
/* What the system makes for one user alone: the file or folder keeps its
   owner's rights and loses those of everyone else, as a security
   descriptor that grants the owner only. A link at the name is not
   followed (ERROR_STOPPED_ON_SYMLINK); otherwise the errors of
   GetFileAttributes. */
BOOL emu_set_owner_only_w(LPCWSTR name);

/* Times of an open file or directory (any of the three may be null): the
   creation time is the birth time where the file system keeps one, else
   the status-change time. SetFileTime changes the last-access and
   last-write times; a null time or one of 0 is left alone, and the
   creation time cannot be set (it is accepted and ignored). FALSE with
   ERROR_INVALID_HANDLE for a handle that is not a file. */
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME last_access, LPFILETIME last_write);
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* last_access, const FILETIME* last_write);

/* -1, 0 or 1 as the first time is earlier than, equal to or later than the
   second. */
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

/* Stores the mode and returns the previous one (initially 0). Nothing here
   shows dialogs, so the mode has no other effect. */
UINT SetErrorMode(UINT mode);

#ifdef __cplusplus
}
#endif

#endif
