/* The folders a tree walk is in (emu_walk_folder_enter_w, no_link.h), as
   the listing and the acts on their entries find them. */
#ifndef EMU_WIN32_WALK_FOLDER_H
#define EMU_WIN32_WALK_FOLDER_H

#include <stddef.h>
#include <sys/stat.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EMU_WALK_FOLDER_NOT_HELD (-2)

/* When the first length bytes of path name a folder this thread's walks
   hold: its descriptor (O_PATH), or -1 with errno when the walk could not
   hold it. Else EMU_WALK_FOLDER_NOT_HELD. */
int emu_walk_folder_held(const char* path, size_t length);
/* The folder that holds linux_path when this thread's walks hold it: its
   descriptor, with the last component in *name; -1 with errno when the
   walk could not hold it. Else AT_FDCWD, with *name the whole path. An
   act inside a held folder works relative to it: the folder renamed
   meanwhile is still the one acted in, and another put at its name is
   not touched. */
int emu_walk_parent(const char* linux_path, const char** name);
/* 1 when linux_path names a folder a walk holds and st (the status of what
   stands at that name now) is another object, or the walk could not hold
   it: a walk removes the folder it walked, nothing put at its name. */
int emu_walk_folder_is_other(const char* linux_path, const struct stat* st);

#ifdef __cplusplus
}
#endif

#endif
