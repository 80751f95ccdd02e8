/* Shared by the file and directory calls of emu/win32 only: names of the A
   calls, names resolved to the disk, attributes and times from the disk. */
#ifndef EMU_WIN32_FILE_INTERNAL_H
#define EMU_WIN32_FILE_INTERNAL_H

#include <sys/stat.h>

#include "emu/win32/text/acp_text.h"
#include "emu/win32/files/device_name.h"
#include "emu/win32/files/fileattr.h"
#include "emu/win32/files/files.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A Windows name (UTF-8) resolved to the disk. */
typedef struct emu_file_name {
  char* full;       /* absolute Windows form (emu_path_full_dup) */
  char* linux_path; /* the Linux path it stands for */
  int dir_syntax;   /* the name ended in a separator: it can only name a directory */
  int is_root;      /* the root of a drive or a share */
} emu_file_name;

/* Resolves name; ERROR_SUCCESS, or the error with nothing to free. */
DWORD emu_file_name_resolve(const char* name, emu_file_name* out);
void emu_file_name_free(emu_file_name* name);
struct emu_path_probe;
/* emu_file_name_resolve that also keeps in *probe what the translation
   learnt of the Linux path (path_state.h), for the status that follows. */
DWORD emu_file_name_resolve_probe(const char* name, emu_file_name* out, struct emu_path_probe* probe);
/* Resolves name and reads the status of what it names (links followed)
   into st: ERROR_SUCCESS, or the error of the translation, of the status
   (emu_path_errno_error) or ERROR_INVALID_NAME for a name written as a
   directory that names a file. *out is freed by the caller either way. */
DWORD emu_file_name_stat(const char* name, emu_file_name* out, struct stat* st);

/* The root of the current drive or share in full form ("C:\",
   "\\server\share\"), from malloc; null with *error. */
char* emu_current_root_dup(DWORD* error);

/* "\\.\X:", the device of drive X: TRUE for that form; the open gives
   its handle, or INVALID_HANDLE_VALUE with the last error (volume.h). */
BOOL emu_is_drive_device_name(const char* name);
HANDLE emu_drive_device_open(const char* name);

/* TRUE when the name is written as a root: "X:", "X:\" or "X:/", or
   "\\server\share" with or without a last separator. */
BOOL emu_is_root_form(const char* name);

/* Windows error for a failed system call on a Linux path: a missing path is
   ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND (emu_missing_path_error),
   anything else as emu_win32_error_from_errno maps it. */
DWORD emu_path_errno_error(int err, const char* linux_path);

/* Attributes from a stat result: DIRECTORY, READONLY when the owner-write
   bit is clear, HIDDEN when the last component of the Linux path starts
   with a dot (unless is_root: a root, or the entries "." and "..") or the
   extended attribute says so, SYSTEM from that attribute, NORMAL when none
   applies. */
DWORD emu_attributes_of(const char* linux_path, const struct stat* st, BOOL is_root);
/* The same with the stored bits already read (emu_stored_attributes_read). */
DWORD emu_attributes_with(const char* linux_path, const struct stat* st, BOOL is_root, DWORD stored);
/* The attributes of a symbolic link whose target has the given ones
   (reparse.h). */
DWORD emu_link_attributes(DWORD target_attributes);

/* The HIDDEN and SYSTEM bits of a file's extended attribute ("user.emu.attributes",
   decimal). Storing 0 removes it. emu_stored_attributes_set gives 0 or an
   errno value (ENOTSUP where the file system keeps none). */
DWORD emu_stored_attributes(const char* linux_path);
/* The same of the file open as fd. */
DWORD emu_stored_attributes_fd(int fd);
int emu_stored_attributes_set(const char* linux_path, DWORD attributes);
/* The same on a new file open as fd, which has none stored yet. */
int emu_stored_attributes_fset(int fd, DWORD attributes);
/* Reads the stored bits into *attributes (0 when none are stored, or they
   cannot be read): 0, ENOTSUP when the file system keeps no such attribute
   (for any file), or the errno value of another failure. */
int emu_stored_attributes_read(const char* linux_path, DWORD* attributes);
/* The same for the entry `name` of the open directory dir_fd, whose whole
   Linux path is linux_path (read through where the kernel cannot read
   relative to a directory). */
int emu_stored_attributes_read_at(int dir_fd, const char* name, const char* linux_path, DWORD* attributes);

/* SetFileAttributes' change of what target names, whose status is st:
   the stored bits, then the mode. ERROR_SUCCESS or the Windows error. */
DWORD emu_attributes_apply(const char* target, const struct stat* st, DWORD attributes);

/* Whether the mode bits (owner, group or other, as the process's effective
   ids select; no override for root) allow reading and writing. */
BOOL emu_mode_allows(const struct stat* st, BOOL read, BOOL write);

/* FILETIME counts (100 ns since 1601) of a time since 1970, and back (a
   FILETIME before 1970 gives a negative time). */
uint64_t emu_filetime_of(const struct timespec* t);
struct timespec emu_timespec_of(uint64_t filetime);
void emu_filetime_put(uint64_t filetime, FILETIME* out);
uint64_t emu_filetime_get(const FILETIME* in);

/* Copies the file already open for reading as `in` (closed here either
   way) over dst_path through the replace of file_replace.h, neither a move
   nor written through (with fail_if_exists, only where no file is at
   dst_path: ERROR_FILE_EXISTS). src is its status read through `in` or by
   the name `in` was then opened by (a file put at the name between the two
   fails the copy as a changed source). Progress and cancelling as
   CopyFileEx has them (progress may be null). The copy gets the source's
   stored attributes and last-write time; a new target the source's mode,
   an existing one keeps its mode, owner and group, losing its write bits
   when the source is read-only. Another user's file, whose times and mode
   only its owner may set, keeps its mode and takes the time of the write:
   target is the status the caller read at dst_path (null when it read
   none), which tells before the first byte. target_missing tells that the
   caller just saw no file at dst_path: the replace does not ask again, and
   one that appears meanwhile fails the copy (ERROR_FILE_EXISTS). A source
   that changes meanwhile fails the copy (ERROR_SHARING_VIOLATION).
   ERROR_SUCCESS or the error, with nothing left behind. */
DWORD emu_copy_file_data_from(int in, const struct stat* src, const char* dst_path, BOOL fail_if_exists,
                              LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel, const struct stat* target,
                              BOOL target_missing);
/* The copy of a move across devices from the source already open as `in`
   (closed here either way), src its status read through `in`: the result
   takes the source's mode, owner and group, and is written through when
   asked. A source that changes meanwhile fails it. *made is the status of
   the file put at dst_path (all zero when none was). */
DWORD emu_move_file_data_from(int in, const struct stat* src, const char* dst_path, BOOL fail_if_exists,
                              BOOL write_through, struct stat* made);

/* The creation time of a file: its birth time when the file system keeps
   one, else its status-change time (st). dirfd and path as for statx
   (AT_EMPTY_PATH when path is ""). */
struct timespec emu_file_creation(int dirfd, const char* path, const struct stat* st);

/* Creation, last-access and last-write times of a file: the birth time when
   the file system keeps one, else the status-change time. dirfd and path
   as for statx (AT_EMPTY_PATH when path is ""). */
void emu_file_times(int dirfd, const char* path, const struct stat* st, uint64_t* creation, uint64_t* access,
                    uint64_t* write);

/* True when the attributes carry the descriptor of
   emu_owner_only_descriptor (that one or a copy of its bytes). */
BOOL emu_security_asks_owner_only(const SECURITY_ATTRIBUTES* security);

#ifdef __cplusplus
}

#include <stdlib.h>

#include "emu/win32/files/path_state.h"
#include "emu/win32/core/lasterror.h"

/* The same for calls with two names (copy, move), both made by dup; a null
   second name is refused like a null first one. */
template <typename Text, typename R, typename Core>
R emu_through_names_with(char* (*dup)(const Text*, DWORD*), const Text* first, const Text* second, R failure,
                         Core core) {
  DWORD error = ERROR_SUCCESS;
  char* first8 = dup(first, &error);
  char* second8 = first8 != nullptr ? dup(second, &error) : nullptr;
  R result = failure;
  if (second8 == nullptr)
    SetLastError(error);
  else
    result = core(first8, second8);
  free(first8);
  free(second8);
  return result;
}

template <typename R, typename Core>
R emu_through_acp_names(const char* first, const char* second, R failure, Core core) {
  return emu_through_names_with(emu_acp_name_dup, first, second, failure, core);
}

template <typename R, typename Core>
R emu_through_wide_names(const char16_t* first, const char16_t* second, R failure, Core core) {
  return emu_through_names_with(emu_wide_name_dup, first, second, failure, core);
}
#endif

#endif
