/* The acts of a tree walk on an entry it listed, without a link: the folder
   that holds the entry is opened itself (O_DIRECTORY|O_NOFOLLOW), so that a
   link put in the folder's place since the walk listed it is refused
   (ERROR_STOPPED_ON_SYMLINK) instead of followed to another folder, and
   the entry is acted on relative to that folder. Links further up the name
   are followed as the plain calls follow them. */
#ifndef EMU_WIN32_NO_LINK_H
#define EMU_WIN32_NO_LINK_H

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The folder holding linux_path opened itself (O_PATH), a link in its place
   refused: the descriptor, with the last component in *name (inside
   linux_path); -1 with errno (ENOTDIR for a link, EINVAL for a path
   without a last component, ENOMEM). Inside a walk's folder
   (emu_walk_folder_enter_w) it is the walk's descriptor of that folder.
   Either way the caller gives it back with emu_close_parent_no_link. */
int emu_open_parent_no_link(const char* linux_path, const char** name);
void emu_close_parent_no_link(int fd);
/* A tree walk enters a folder before it lists it and leaves it after it
   has acted on the entries (and removed the folder, if it does): in
   between, the listing (emu_find_first_file_no_link_w, FindFirstFileW)
   reads the held folder, and the acts on its entries (the calls below,
   and crt_wfopen_read_no_link) work relative to it. The walk's root is
   opened by its name; a folder entered while its own folder is held is
   opened relative to that, a link refused, so no name inside the tree is
   resolved again. A folder that cannot be opened (a link put in its
   place) makes every act in it fail. Walks nest; one thread's walk does
   not reach another's. Enter gives null when the name cannot be read (a
   bad name, no memory): the acts then open the folder each time. */
void* emu_walk_folder_enter_w(LPCWSTR folder);
void* emu_walk_folder_enter_a(LPCSTR folder);
void emu_walk_folder_leave(void* walk);
/* Keeps name (a caller's name of an entry of the folder walk holds) for
   the rest of the walk: it is looked up there once now, the exact spelling
   first, else without regard to case, and from then on the name is that
   entry, taken as written. A call that moves the entry aside, removes it or
   makes it anew thus acts at the name it started with, never at a twin
   whose name differs only in case; an entry another process renames to
   another case is followed there by its device and inode, and a name found
   nowhere is looked up twice. FALSE with the last error
   (ERROR_INVALID_PARAMETER for a name outside the held folder). */
BOOL emu_walk_folder_keep_w(void* walk, LPCWSTR name);
BOOL emu_walk_folder_keep_a(void* walk, LPCSTR name);
/* The device and inode of the folder a walk holds; FALSE when it holds
   none. */
BOOL emu_walk_folder_identity(void* walk, uint64_t* device, uint64_t* inode);
/* The device and inode of the entry name names, a link itself rather than
   what it points at, read in the folder a walk holds where it holds the
   entry's folder; FALSE with the last error. */
BOOL emu_entry_identity_no_link_w(LPCWSTR name, uint64_t* device, uint64_t* inode);
/* The Windows error of a failed emu_open_parent_no_link or of an open with
   O_NOFOLLOW: ERROR_STOPPED_ON_SYMLINK where a link stands at the path or
   at its folder, else as emu_path_errno_error. */
DWORD emu_no_link_error(int err, const char* linux_path);

/* DeleteFileW with the file's folder opened without a link; the file
   itself, a link included, goes as DeleteFile removes it. */
BOOL emu_delete_file_no_link_a(LPCSTR name);
BOOL emu_delete_file_no_link_w(LPCWSTR name);
/* RemoveDirectoryW with the folder's own folder opened without a link; a
   link to a folder there goes itself, as RemoveDirectory removes it. */
BOOL emu_remove_directory_no_link_a(LPCSTR name);
BOOL emu_remove_directory_no_link_w(LPCWSTR name);
/* CopyFileW of a source that the walk listed as a plain file: its folder
   opened without a link, the source itself opened with O_NOFOLLOW (a link
   there is refused). */
BOOL emu_copy_file_no_link_w(LPCWSTR existing, LPCWSTR new_name, BOOL fail_if_exists);

#ifdef __cplusplus
}
#endif

#endif
