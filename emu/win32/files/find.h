/* Directory searches with Windows wildcards: FindFirstFile, FindNextFile,
   FindClose, and the name matching under them.

   The name given is a directory part (resolved as every file name is, see
   files.h) and a last component that is the pattern. The directory is
   read whole at FindFirstFile and its matches handed out in the order of
   their names compared without letter case, as Windows file systems keep
   them. "." and ".." come too, except at the root of a drive or a share.
   Names that no Windows name could reach are left out (see
   emu_name_is_listable in the folder). No short (8.3) names are made: the
   alternate name is always empty, and patterns match the long name only. */
#ifndef EMU_WIN32_FIND_H
#define EMU_WIN32_FIND_H

#include "emu/win32/files/fileattr.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;

/* The first match and a search handle for the rest; INVALID_HANDLE_VALUE
   with ERROR_FILE_NOT_FOUND when nothing matches (also for an empty
   pattern, "C:\dir\"), ERROR_PATH_NOT_FOUND when the directory does not
   exist, ERROR_DIRECTORY when it is a file, ERROR_INVALID_NAME for a
   pattern holding ':', '|', '/' or a control character, and the errors of
   the name's translation. On failure the record is left alone. The A form
   gives the name in the ANSI code page ('?' for what it lacks), cut at a
   character boundary to fit. */
HANDLE FindFirstFileA(LPCSTR name, LPWIN32_FIND_DATAA found);
HANDLE FindFirstFileW(LPCWSTR name, LPWIN32_FIND_DATAW found);

/* FindFirstFile of a folder that a tree walk decided, from the listing of
   its parent, is a folder and no link: a link put in its place since (the
   last component of the directory part) is not followed, and the search
   fails with ERROR_STOPPED_ON_SYMLINK. Links further up are followed as
   FindFirstFile follows them. */
HANDLE emu_find_first_file_no_link_a(LPCSTR name, LPWIN32_FIND_DATAA found);
HANDLE emu_find_first_file_no_link_w(LPCWSTR name, LPWIN32_FIND_DATAW found);

/* The next match; FALSE with ERROR_NO_MORE_FILES after the last one,
   ERROR_INVALID_HANDLE for a handle that is no search. */
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA found);
BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW found);

BOOL FindClose(HANDLE search);

/* Whether a UTF-8 name matches a Windows pattern, letters compared without
   case (emu_name_compare_nocase). As Windows does, the pattern is read
   with the DOS rules:
   - '*' matches any run of characters; followed by '.', it stops before the
     name's last dot (a name without a dot it takes whole), so "*.txt"
     matches "a.b.txt" but not "a.txt.bak";
   - '?' matches one character, or none where the name has a dot or ends,
     so "a?" matches "a" and "ab", and "????????.???" every 8.3 name;
   - '.' before '*' or '?' or at the end of the pattern matches a dot or
     the end of the name: "*.*" matches every name, "a.*" matches "a",
     "*." the names without a dot;
   - '<', '>' and '"' are those three forms written directly.
   Ill-formed UTF-8 bytes count as characters of their own. */
BOOL emu_wildcard_match(const char* pattern, const char* name);

#ifdef __cplusplus
}
static_assert(sizeof(WIN32_FIND_DATAA) == 320, "WIN32_FIND_DATAA");
static_assert(sizeof(WIN32_FIND_DATAW) == 592, "WIN32_FIND_DATAW");
#endif

#endif
