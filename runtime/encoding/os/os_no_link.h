// The acts of a tree walk on an entry it listed, by running mode: the
// entry's folder is opened itself, so that a link put in the folder's
// place since the listing is refused (ERROR_STOPPED_ON_SYMLINK) and
// nothing is removed where it points.
#pragma once

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// DeleteFile of a file the walk listed in its folder.
BOOL btk_delete_file_no_link(LPCSTR name);
// RemoveDirectory of a folder (or a link to one) the walk listed in its
// folder.
BOOL btk_remove_directory_no_link(LPCSTR name);
// A walk's folder held from before its listing to after its removal: the
// listing and the acts above on its entries work through it, a sub-folder
// entered inside it is opened relative to it (emu_walk_folder_enter_w).
// Null when the name cannot be read; leave takes null too.
void* btk_walk_folder_enter(LPCSTR folder);
void btk_walk_folder_leave(void* walk);
// Keeps name, an entry of the folder walk holds, for the rest of the walk
// as the entry it names now (emu_walk_folder_keep_w): a call that moves it
// aside or removes it acts at that name again, never at a twin whose name
// differs only in case. FALSE when it cannot be kept.
BOOL btk_walk_folder_keep(void* walk, LPCSTR name);
// Sets *same to whether the two names are one entry of one folder as the
// lookup finds them (emu_same_entry_w); FALSE when either cannot be read.
BOOL btk_same_entry(LPCSTR a, LPCSTR b, BOOL* same);

#ifdef __cplusplus
}
#endif
