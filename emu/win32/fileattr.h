/* File attributes and the error mode. */
#ifndef EMU_WIN32_FILEATTR_H
#define EMU_WIN32_FILEATTR_H

#include "emu/win32/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Attributes of a file or directory (symbolic links followed):
   FILE_ATTRIBUTE_DIRECTORY for directories, READONLY when the owner-write bit
   is clear, HIDDEN when the name starts with '.', NORMAL when none of these
   applies. INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND,
   ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME, ERROR_ACCESS_DENIED ... */
DWORD GetFileAttributesA(LPCSTR name);
DWORD GetFileAttributesW(LPCWSTR name);

/* Stores the mode and returns the previous one (initially 0). Nothing here
   shows dialogs, so the mode has no other effect. */
UINT SetErrorMode(UINT mode);

#ifdef __cplusplus
}
#endif

#endif
