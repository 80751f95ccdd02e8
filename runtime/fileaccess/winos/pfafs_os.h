// Operating-system calls of the Windows location on narrow names that note
// the names they change in the record of changes (runtime/fileaccess/
// changes), from which the directory-listing cache drops their directories,
// and plain wide-call wrappers for drives, the current directory and change
// notifications.
#pragma once
#include <stdint.h>

#include "emu/win32/win32.h"
#include "runtime/fileaccess/record/pfa.h"

#ifdef __cplusplus
extern "C" {
#endif

// Wide calls: 0 when the call succeeded, 1 otherwise.
int32_t pfafs_create_directory_w(const char* name, LPSECURITY_ATTRIBUTES security);
int32_t pfafs_remove_directory_w(const char* name);
int32_t pfafs_move_file_w(const char* old_name, const char* new_name, int32_t flags);
int32_t pfafs_copy_file_w(const char* old_name, const char* new_name, int32_t fail_if_exists);
int32_t pfafs_delete_file_w(const char* name);
HANDLE pfafs_create_file_w(const char* name, DWORD access, DWORD share, DWORD disposition, DWORD flags);
// The same acts on an entry a tree walk listed (PFA_FLAG_NO_LINK): the
// entry's folder, and a copy's source itself, are not followed where a
// link was put in their place since.
int32_t pfafs_remove_directory_no_link_w(const char* name);
int32_t pfafs_copy_file_no_link_w(const char* old_name, const char* new_name, int32_t fail_if_exists);
int32_t pfafs_delete_file_no_link_w(const char* name);
// A walk in the folder `dir` names, from enter (before its listing) to
// leave (after its removal, if any): the listing and the acts above on its
// entries work through the folder held open, a sub-folder's held through
// its folder's (emu_walk_folder_enter_w). Null when the name cannot be
// read; leave takes null too. Identity gives the held folder's device and
// inode (0 when it holds none).
void* pfafs_walk_folder_enter(const char* dir);
void pfafs_walk_folder_leave(void* walk);
int32_t pfafs_walk_folder_identity(void* walk, uint64_t* device, uint64_t* inode);
// Keeps name, an entry of the folder walk holds, as the entry it names now
// until the walk leaves (emu_walk_folder_keep_w): the steps of a call then
// act at that name whatever they moved aside. 1, or 0 when it cannot.
int32_t pfafs_walk_folder_keep(void* walk, const char* name);
// The device and inode of an entry of a held folder (a link itself): 1, or
// 0 when it cannot be read.
int32_t pfafs_entry_identity(const char* name, uint64_t* device, uint64_t* inode);

// The port table's and the running-mode wrappers' own results.
int32_t pfafs_os_open_cached(const char* name, int32_t flags, int32_t permission);
int32_t pfafs_os_rename(const char* old_name, const char* new_name);
int32_t pfafs_os_unlink(const char* name);
int32_t pfafs_os_mkdir(const char* name);
int32_t pfafs_os_rmdir(const char* name);
BOOL pfafs_os_delete_file(const char* name);
HANDLE pfafs_os_create_file(const char* name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                            DWORD disposition, DWORD flags, HANDLE template_file);
BOOL pfafs_os_create_directory(const char* name, LPSECURITY_ATTRIBUTES security);
BOOL pfafs_os_create_directory_ex(const char* template_dir, const char* name, LPSECURITY_ATTRIBUTES security);
BOOL pfafs_os_remove_directory(const char* name);
BOOL pfafs_os_copy_file(const char* old_name, const char* new_name, BOOL fail_if_exists);
BOOL pfafs_os_copy_file_ex(const char* old_name, const char* new_name, LPPROGRESS_ROUTINE progress, void* data,
                           BOOL* cancel, DWORD flags);
BOOL pfafs_os_move_file(const char* old_name, const char* new_name);
BOOL pfafs_os_move_file_ex(const char* old_name, const char* new_name, DWORD flags);

// Plain wide calls, noting nothing. The current directory goes into buffer
// (capacity bytes, cut at a character); the answer is GetCurrentDirectoryW's.
UINT pfafs_get_drive_type_w(const char* root);
BOOL pfafs_set_current_directory_w(const char* name);
DWORD pfafs_get_current_directory_w(char* buffer, int32_t capacity);
HANDLE pfafs_find_change_notification_w(const char* name, BOOL subtree, DWORD filter);
// The volume and file-system names of a root (GetVolumeInformationW, room
// for 259 and 31 units) into 260- and 32-byte buffers; the Windows answer,
// the outputs untouched on failure.
BOOL pfafs_get_volume_info(const char* root, char* volume_name, char* file_system);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Copies the source into the target up to the compress format's magic
// bytes through the location's cookie copy: 0 at the marker; 2 with
// *at_end 1 at the end of the file; 0 after a report for handles of two
// location types.
int32_t uncompress_thru_cookie(pfa* source, pfa* target, int32_t* at_end);
// 'A'/'a' 1 up to 'Z'/'z' 26; anything else -1.
int32_t pfafs_drive_number(int32_t c);
// 1 for ASCII letters, digits, '_' and '-'.
int32_t pfafs_is_name_char(char16_t c);
int32_t pfafs_is_name_char_narrow(char c);
// 1 for the empty text and for an optional sign followed only by digits.
int32_t pfafs_is_version_number(const char16_t* text);
// A temporary file name in the directory with the prefix (the port
// table's tempnam), on the heap; null when none can be made.
char* pfafs_tempnam(const char* directory, const char* prefix);

#ifdef __cplusplus
}
#endif
