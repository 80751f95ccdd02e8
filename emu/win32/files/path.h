/* Windows file names -> Linux paths.

   Names keep Windows syntax everywhere above this layer; they are translated
   here, at the system-call boundary:
   - A drive table maps letters to Linux directories. By default only C: is
     mapped, to "/"; so a Linux absolute path is written c:/tmp/x. A name
     such as "/tmp/x" is an ordinary rooted Windows name: it means \tmp\x on
     the current drive.
   - \\server\share\rest maps to <network root>/server/share/rest once a
     network root is set.
   - A current drive and a current directory per drive are kept here (start:
     C:\). Relative and drive-relative names ("x", "D:x", "\x") resolve
     against this state, never against the process working directory.
   - '\' and '/' both separate; repeated separators collapse; "." and ".."
     fold lexically, and ".." stops at the drive root (or at the share). A
     component ending in a single '.' loses it, and trailing dots and spaces
     leave the last component (unless the name ends with a separator).
   - Characters Windows forbids in names (< > : " | ? * and control
     characters) are refused with ERROR_INVALID_NAME, except the ':' of a
     drive prefix; so are, in the translation to a Linux path, components
     that Windows keeps for devices (CON, PRN, AUX, NUL, COM1-9, LPT1-9,
     CONIN$, CONOUT$, also with an extension: "nul.txt").
   - Each component is looked up ignoring letter case: an exact match first,
     of any kind of entry (a file named as written wins over a folder whose
     name differs only in case), otherwise a case-free scan of the directory
     (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters fold;
     among several candidates the smallest by byte order wins, "Tree" before
     "tree"). Inside a folder a walk holds the lookup finds the same entry
     as outside, and a name a call kept there (emu_walk_folder_keep_w)
     stays the entry it was looked up to. From the first component that does not
     exist on, the rest is kept as written, so names of files about to be
     created translate too.
   All functions are thread-safe. Functions returning int give 0 or a Windows
   error code and leave the last error alone; the Win32-named ones set it. */
#ifndef EMU_WIN32_PATH_H
#define EMU_WIN32_PATH_H

#include <sys/stat.h>

#include "emu/win32/text/name_compare.h"
#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Maps a drive letter (either case) to an absolute Linux directory, replacing
   any previous mapping and resetting that drive's current directory to its
   root; a null directory removes the drive. ERROR_INVALID_PARAMETER for a bad
   letter or a directory that is not absolute, ERROR_NOT_ENOUGH_MEMORY. */
int emu_drive_map(char letter, const char* linux_dir);

/* Sets the absolute Linux directory that stands for \\ (null: none; UNC
   names then fail with ERROR_BAD_NETPATH). */
int emu_set_network_root(const char* linux_dir);

/* Absolute, folded Windows form of a name: "C:\", "C:\a\b", "\\srv\share\",
   "\\srv\share\a" (drive letters upper-case). From malloc; null with *error
   set on failure. */
char* emu_path_full_dup(const char* winname, DWORD* error);

/* Linux path for a Windows name. From malloc; null with *error set
   (ERROR_INVALID_NAME, ERROR_PATH_NOT_FOUND for an unmapped drive or an empty
   name, ERROR_BAD_NETPATH, ERROR_INVALID_PARAMETER for null,
   ERROR_NOT_ENOUGH_MEMORY). The wide form rejects unpaired surrogates with
   ERROR_INVALID_NAME. */
char* emu_path_to_linux_dup(const char* winname, DWORD* error);
char* emu_path_to_linux_wdup(const char16_t* winname, DWORD* error);
/* Sets *same to TRUE when the two names are one entry of one folder as the
   lookup finds them (spellings that differ only in case, where no entry is
   spelled as one of them exactly), else FALSE; FALSE with the last error
   when either name cannot be translated. */
BOOL emu_same_entry_w(LPCWSTR a, LPCWSTR b, BOOL* same);
BOOL emu_same_entry_a(LPCSTR a, LPCSTR b, BOOL* same);
/* For the stand-ins inside emu/: whether two existing entries, each a
   Linux name relative to a folder's descriptor (AT_FDCWD for a whole
   path), are one entry: the same folder, links followed, and the same last
   component. A hard link is another entry, wherever and however spelled.
   1, 0, or -1 with errno. */
int emu_one_entry_at(int dir_a, const char* a, int dir_b, const char* b);

/* What the translation learnt of the path it made, so that the call that
   asked need not ask the disk again: lstat_state 1 when lstat of the path
   succeeded (into lst), -1 when it failed with ENOENT, 0 when not known;
   parent_is_dir 1 when, the path missing, its parent folder (links
   followed) is known to be a directory, and parent_dev that folder's
   device where known (else 0). */
typedef struct emu_path_probe {
  int lstat_state;
  int parent_is_dir;
  dev_t parent_dev;
  struct stat lst;
} emu_path_probe;

/* emu_path_to_linux_dup and _wdup that also fill *probe (cleared first). */
char* emu_path_to_linux_dup_probe(const char* winname, DWORD* error, emu_path_probe* probe);
char* emu_path_to_linux_wdup_probe(const char16_t* winname, DWORD* error, emu_path_probe* probe);

/* The status of linux_path (follow: links followed, as stat; else as
   lstat), from the probe where it tells, else asked of the disk; 0, or -1
   with errno. */
int emu_path_probe_stat(const char* linux_path, const emu_path_probe* probe, int follow, struct stat* st);

/* The Windows error for errno err of the probed path: for ENOENT as
   emu_missing_path_error, without asking again when the probe knows the
   parent is a directory. */
DWORD emu_path_probe_error(int err, const char* linux_path, const emu_path_probe* probe);

/* The same into a caller buffer of outsize bytes (including the terminator);
   ERROR_INSUFFICIENT_BUFFER when it does not fit (nothing is written past
   outsize). */
int emu_path_to_linux(const char* winname, char* out, size_t outsize);
int emu_path_to_linux_w(const char16_t* winname, char* out, size_t outsize);

/* 1 when the name's extension makes it a program Windows runs (.exe, .com,
   .bat, .cmd, any letter case), else 0. */
int emu_name_is_executable(const char* name);

/* 1 when the name is a regular file with its owner's execute bit (a Linux
   program, which carries no extension), else 0. */
int emu_file_runs_as_program(const char* name);

/* Error for a Linux path that does not exist: ERROR_FILE_NOT_FOUND when its
   parent directory exists, otherwise ERROR_PATH_NOT_FOUND. */
DWORD emu_missing_path_error(const char* linux_path);

/* Changes the current directory (and current drive) after checking that the
   name is an existing directory: ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND
   when missing, ERROR_DIRECTORY when not a directory. The A form takes the
   name in the ANSI code page. */
BOOL SetCurrentDirectoryA(LPCSTR name);
BOOL SetCurrentDirectoryW(LPCWSTR name);

/* Current directory in absolute Windows form. Fits (size > length): the
   length without terminator. Otherwise the size needed including the
   terminator, buffer untouched. 0 with the last error on failure. The A
   form gives the ANSI code page ('?' for what it lacks), the wide form
   counts UTF-16 units. */
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);

#ifdef __cplusplus
}
#endif

#endif
