// Portable paths and the file-system operations of the portable layer.
//
// A portable path is a narrow text whose separator is '|'; it is absolute
// when it begins with '|' or with a drive letter, ':' and '|'. Every path
// an operation takes is first copied into a PFU_PATH_SIZE buffer: a longer
// one is reported ("OVERFLOW.") and becomes empty, so the operation then
// fails without touching the file system. Results are PF_Status values.
#pragma once
#include <stdint.h>

#include "runtime/platform/streams/pfu_stream.h"

#ifdef __cplusplus
extern "C" {
#endif

// Bytes of a path buffer, terminator included.
#define PFU_PATH_SIZE 256

// Paths.
int32_t pfu_normalize_path(char* path);
void pfu_denormalize_path(char* path, int32_t type);
int32_t pfu_abs_path(char* path);
PF_Status pfu_make_abs_path(const char* path, char* out);
int32_t pfu_cat_path(const char* first, const char* second, char* out);
PF_Status pfu_split_path(const char* path, char* directory, char* base);
PF_Status pfu_dir_part(const char* path, char* directory, char* base);
char* pfu_base_name(const char* path);
int32_t pfu_is_parent_path(char* child, char* parent, char* rest);
void pfu_get_path(PF_File_Ptr stream, char* out);
PF_Status pfu_get_cwd(char* out);
PF_Status pfu_chdir(const char* path);
char* pfu_format(void* ignored, const char* format, ...);

// Directory listings.
typedef struct pfu_dir pfu_dir;
PF_Status pfu_open_dir(const char* path, pfu_dir** listing);
PF_Status pfu_read_dir(pfu_dir* listing, char* name);
PF_Status pfu_read_dir_match(pfu_dir* listing, const char* pattern, char* name);
void pfu_close_dir(pfu_dir** listing);
// A new growable array (xarray of char*, growth step 4) of heap copies of
// the matching names; the caller frees it with xar_free_with_items.
PF_Status pfu_list_dir(const char* path, const char* pattern, char*** list);

// File status.
typedef struct PF_Stat {
  int32_t is_dir;
  int32_t allow[3];  // always 1 on this platform
  int32_t is_link;
  int64_t mtime;  // seconds since 1970
  int32_t size;
  int32_t owner_class;  // 6 owner, 3 group, 0 other
} PF_Stat;
PF_Status pfu_stat(const char* path, PF_Stat* status);
int32_t pfu_is_dir(const char* path);
int32_t pfu_is_link(const char* path);
int32_t pfu_first_allow(const char* path);
int32_t pfu_second_allow(const char* path);
int32_t pfu_third_allow(const char* path);
PF_Status pfu_file_size(const char* path, int32_t* size);
PF_Status pfu_set_file_time(const char* path, int32_t time);

// Directories and files.
PF_Status pfu_mkdir(const char* path);
PF_Status pfu_rmdir(const char* path);
PF_Status pfu_remove_file(const char* path);
PF_Status pfu_make_path(const char* path, int32_t make_parents, int32_t check);
PF_Status pfu_remove_tree(const char* path, int32_t recursive, int32_t check);
PF_Status pfu_remove_file_checked(const char* path, int32_t check);
PF_Status pfu_copy_file(const char* source, const char* target, int32_t check);

// Opening a file as a stream, and the checksum of a file by its path (as
// pfu_checksum of the stream).
PF_Status pfu_fopen(const char* path, int32_t access, int32_t mode, int32_t buffer_size, PF_File_Ptr* stream);
PF_Status pfu_file_checksum(const char* path, int32_t* checksum);
PF_Status pfu_copy_file_data(const char* source, const char* target);
PF_Status pfu_rename(const char* old_path, const char* new_path, int32_t unused);
PF_Status pfu_move(const char* old_path, const char* new_path, int32_t rename_arg, int32_t check);
PF_Status pfu_replace_string(const char* search, const char* replacement, const char* source, const char* target);

// Walks a file or a whole tree, calling the callback for every path.
typedef int32_t (*pfu_walk_fn)(void* user, const char* path, PF_Stat* status, int32_t saved_mode);
PF_Status pfu_walk_tree(const char* path, pfu_walk_fn callback, void* user);

// Host names: 1 and the name, or 0 and "UnknownComputer"/"UnknownUser".
int32_t pfu_get_computer_name(char* buffer, int32_t size);
int32_t pfu_get_user_name(char* buffer, int32_t size);

// Default modes and the permission interface, which has no effect on this
// platform.
void pfu_set_default_modes(int32_t dir_mode, int32_t file_mode);
void pfu_get_default_dir_mode(int32_t* mode);
void pfu_get_default_file_mode(int32_t* mode);
PF_Status pfu_ensure_access(const char* path, int32_t mode, int32_t mask);
PF_Status pfu_ensure_access_2(const char* path, int32_t mode, int32_t mask);
PF_Status pfu_check_parent(const char* path, int32_t mode, char* parent, int32_t* saved_mode, int32_t* changed);
int32_t pfu_restore_mode(const char* path, int32_t saved_mode);
int32_t pfu_modes_equal(int32_t first, int32_t second);
int32_t pfu_noop_1(void* argument);
// The mode-change callbacks for the owner's, the group's and the others'
// bits: 0, no change was needed.
int32_t pfu_mode_change_owner(const char* path, int32_t mode);
int32_t pfu_mode_change_group(const char* path, int32_t mode);
int32_t pfu_mode_change_other(const char* path, int32_t mode);

// Internal to the portable layer, shared by its folders: copies a path
// into a PFU_PATH_SIZE buffer; a longer one is reported ("OVERFLOW."
// under "WSTRCOPY_X") and the buffer becomes empty. 1 when it fitted.
int32_t pfu_path_copy(char* buffer, const char* path);

// The whole file at the native name `target` written anew through the
// system's one replace (emu/win32/files/file_replace.h): a binary stream on
// the new file, private until it is put in place. expected_size is the new
// size, or -1; flags are EMU_REPLACE_* (a write in place under a journal
// where allowed); a source stream that is not null is watched, so a source
// changed meanwhile fails the replace, and gives a new target its mode.
// PF_OK with *replace and *stream, or the failure with nothing made.
struct emu_replace;
PF_Status pfu_replace_open(const char* target, int64_t expected_size, uint32_t flags, PF_File_Ptr source, int32_t mode,
                           struct emu_replace** replace, PF_File_Ptr* stream);
// Closes the stream and puts the new file in place when status is PF_OK,
// else gives it up (the target as it was). The first failure, else PF_OK.
PF_Status pfu_replace_finish(struct emu_replace* replace, PF_File_Ptr* stream, PF_Status status);
// pfu_replace_open of a portable path (checked and made native first).
PF_Status pfu_replace_open_path(const char* path, int64_t expected_size, uint32_t flags, PF_File_Ptr source,
                                int32_t mode, struct emu_replace** replace, PF_File_Ptr* stream);

#ifdef __cplusplus
}
#endif
