// Operations by file name over the file access layer: lookups in any
// case, properties, renames, removals, deletes, the current directory, full
// names, temporary names, listings and copies. The handles they make are
// freed before they return, except the one new_file_with_ext_w hands over.
#pragma once
#include <stdint.h>
#include <stdio.h>

#include "runtime/fileutil/fileutil.h"
#include "runtime/fileutil/dir_paths.h"
#include "runtime/fileaccess/versions/any_case.h"

#ifdef __cplusplus
extern "C" {
#endif

struct pfa;

int32_t file_set_writable_w(const char16_t* name, int32_t writable);
int32_t file_lower_full_name_w(const char16_t* name, char16_t* buffer);
int32_t file_mtime_w(const char16_t* name, int64_t* time);
int32_t file_ctime_w(const char16_t* name, int32_t* time);
char16_t* pfa_stored_name_w(char16_t* buffer, struct pfa* h);

// Renames a file, or with "x.ext.*" every version of it: 1, or 0 at the
// first failure (versions renamed before it stay renamed).
int32_t File_rename(const char16_t* old_name, const char16_t* new_name);
// 0, 9 when a name does not parse, else the status of the move.
int32_t rename_file_by_name(const char* old_name, const char* new_name);
// Replaces the new directory by the old one: 2 (nothing touched) when the
// old one does not exist, 9 when a name does not parse, else the status of
// the move.
int32_t dir_replace_by_name(const char* old_dir, const char* new_dir);
// 1 when the directory is removed (emptied), else 0.
int32_t dir_remove_ex(const char* name, int32_t force, int32_t recursive);
int32_t dir_remove_by_name(const char* name, int32_t force);
int32_t dir_remove_by_name_w(const char16_t* name, int32_t force);
int32_t dir_empty_by_name(const char* name, int32_t force);

// Lists the directory into the arena: *out = the list of record addresses
// (valid until the next listing), the count as the result. Names of 74
// bytes or more are skipped. -1 when out is null, the directory does not
// open, or the arena refuses a record (the list is then empty).
int32_t pro_scandir(const char16_t* directory, pro_dirent*** out, pro_dirent_select_fn select,
                    pro_dirent_compare_fn compare, void* user1, void* user2);

// Copies the file of the source name to the target name: 1 done, 0 when a
// name makes no handle or the copy fails. A source named as version 1 that
// does not exist is copied from its unversioned name.
int32_t copy_file_by_wnames(const char16_t* source_name, const char16_t* target_name);

// 1 when the file access layer parses the name to a directory, else 0.
int32_t is_dir_name_w(const char16_t* name);
// is_dir_name_w of the directory and the name joined (0 when they do not
// fit 260 units).
int32_t is_dir_in_dir_w(const char16_t* directory, const char16_t* name);
// -1 when no handle can be made or nothing of the name exists; 1 for a
// directory; 2 for anything else.
int32_t path_kind_w(const char16_t* name);
// 1 when the file is present under any case of its name, else 0.
int32_t file_exists_w(const char16_t* name);
// The access answer for the mode (0 exists, 2 write): non-zero when allowed.
int32_t file_access(const char* name, int32_t mode);
// Whether the directory (the current one for null or "") may be written.
int32_t dir_is_writable_w(const char16_t* directory);
// 1 when '\' follows the first ':' or, without one, is the first character
// that is not white space. '/' does not root a path.
int32_t path_is_rooted_w(const char16_t* path);

// For an open stream at its start: 1 when it holds compress-format data
// at the offset written (0, or the end of a later "#Zed/" or "#ZV/" line;
// the first line is read without its first two bytes), 0 when not, 11 for
// a null argument. Lines are read 1023 bytes at a time.
int32_t file_is_compressed(struct pfa* stream, int32_t* offset);

// The delete family: the name made absolute, then deleted. file_delete and
// file_delete_latest give the status (11 when no handle can be made);
// file_remove, pro_file_remove_w and file_remove_as_is give 0. All but
// file_remove_as_is lower-case base name and extension; file_delete_latest
// deletes the latest version of a name without one.
int32_t file_delete(const char16_t* name);
int32_t file_remove(const char16_t* name);
int32_t pro_file_remove_w(const char16_t* name);
int32_t file_remove_as_is(const char16_t* name);
int32_t file_delete_latest(const char16_t* name);
// Closes the stream: -1 when that fails, else 0. With the mode exactly "r"
// and two names that differ, the opened one is a working copy and is
// removed (file_remove_as_is).
int32_t file_close_remove_copy(struct pfa* stream, const char16_t* requested, const char* mode, const char16_t* opened);

// 1 when the current directory became the directory, else 0.
int32_t change_dir_w(const char16_t* directory);
// The current directory's full name into out (FILEUTIL_DIR_BUF units; size
// is not looked at): 1, or 0 when there is no current directory.
int32_t get_current_dir_w(char16_t* out, int32_t size);
// Makes the directory (and missing parents) with its parent's permission
// bits, owner and group; with force, a parent without the owner-write bit
// gets it for the time of the call. 1 made, 0 not made (also for a name of
// 272 bytes or more narrow), -1 made but its owners were not set.
int32_t make_dir_like_parent(const char16_t* directory, int32_t force);
// A new handle for the name with the extension (when one is given) and
// version 0; the caller frees it. Null when the name does not parse.
struct pfa* new_file_with_ext_w(const char16_t* name, const char16_t* extension);
// The lower-cased full name of new_file_with_ext_w's handle into out (260
// units): 0; 92 for a null name or out; 11 when no handle can be made; 100
// when out is empty.
int32_t full_name_with_ext_w(const char16_t* name, const char16_t* extension, char16_t* out);
// The full name of the file (or, without one, of the directory itself) in
// the directory, below the relative path ('%' for its delimiters, one
// leading one ignored) when given, into out (260 units): 0; 92 for a null
// out or a directory handle that cannot be made; 100 when the relative path
// cannot be resolved (or takes 272 bytes or more narrow).
int32_t full_name_in_dir_w(const char16_t* file_name, const char16_t* directory, const char16_t* relative,
                           char16_t* out);

// The wide form of pro_temp_name (runtime/fileaccess/winos/pro_temp_name.h) (".tmp" for a null extension; directory,
// prefix and extension of at most 279, 39 and 271 bytes narrow, else 0). 0 as well
// when a directory is given and the name does not begin with it; out is
// written all the same.
int32_t pro_temp_name_w(const char16_t* directory, const char16_t* prefix, const char16_t* extension, char16_t* out);
int32_t temp_file_name_w(char16_t* out, const char16_t* directory, const char16_t* extension);
// The directory of temporary files, ending in '\', into out
// (FILEUTIL_DIR_BUF bytes): 1; 0 for a null out, and with out empty when no
// temporary name can be formed.
int32_t pro_temp_path(char* out);

#ifdef __cplusplus
}
#endif
