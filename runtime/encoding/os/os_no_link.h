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

#ifdef __cplusplus
}
#endif
