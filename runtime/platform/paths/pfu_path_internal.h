// Internal to runtime/platform/paths: the steps every file-system
// operation of the folder starts with.
#pragma once
#include <stdint.h>

#include "emu/win32/files/find.h"
#include "emu/win32/files/reparse.h"
#include "runtime/platform/paths/pfu_path.h"

#ifdef __cplusplus
extern "C" {
#endif

// Copies a path into a PFU_PATH_SIZE buffer for an operating-system call:
// 1 with the separators turned into '\'; 11 when it is over-long (reported
// and left empty by pfu_path_copy); 5 when it is empty, since an empty name
// would reach the current drive's root once a separator is appended. The
// caller returns any status but 1 without touching the file system.
PF_Status pfu_native_path(char* buffer, const char* path);

// The same without the separator conversion, for the portable operations
// that take the path apart first.
PF_Status pfu_checked_path(char* buffer, const char* path);

// The find record of the entry that the listing's last read gave: its
// attributes tell a directory, and a symbolic link, without another call.
const WIN32_FIND_DATAA* pfu_dir_entry(const pfu_dir* listing);
// pfu_open_dir of a folder a walk decided to enter: a link put in its place
// is not followed, and the open fails with PF_NOT_DIR.
PF_Status pfu_open_dir_no_link(const char* path, pfu_dir** listing);
// pfu_rmdir and pfu_remove_file of an entry a walk listed: a link put in
// place of the entry's folder is not followed (PF_NOT_DIR).
PF_Status pfu_rmdir_no_link(const char* path);
PF_Status pfu_remove_file_no_link(const char* path);
// A walk's folder held from before its listing until it is removed: the
// listing and the acts above on its entries go through the folder held,
// a sub-folder entered inside it opened relative to it, so no name inside
// the tree is resolved again (btk_walk_folder_enter). Null when the name
// cannot be read; leave takes null too.
void* pfu_walk_folder_enter(const char* path);
void pfu_walk_folder_leave(void* walk);
// Keeps path, an entry of the folder walk holds, as the entry it names now
// until the walk leaves (btk_walk_folder_keep); 0 when it cannot.
int32_t pfu_walk_folder_keep(void* walk, const char* path);
// pfu_remove_tree of a folder the caller just put at path in a folder it
// holds (pfu_walk_folder_enter): the folder is entered through the held
// one, its name not asked again, and it goes only while its name still
// names it.
PF_Status pfu_remove_folder_tree(const char* path);

#ifdef __cplusplus
}
#endif
