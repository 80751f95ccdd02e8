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

/* When full (a full Windows form) names a folder this thread's walks hold
   or an entry below one: that folder's Linux path, with *length the bytes
   of full that name it (the deepest such folder). Null otherwise. Below a
   held folder a name is the walk's own, from its listing: it is taken as
   written, never looked up again without regard to case, so that a link
   of another spelling put in place of a folder the walk holds is not
   where its entries are found. */
const char* emu_walk_folder_under(const char* full, size_t* length);
/* When the first length bytes of path name a folder this thread's walks
   hold: its descriptor (O_PATH), or -1 with errno when the walk could not
   hold it. Else EMU_WALK_FOLDER_NOT_HELD. */
int emu_walk_folder_held(const char* path, size_t length);
/* When the folder of linux_path is one this thread's walks hold: its
   descriptor, with the last component (separators dropped) in name (room
   for NAME_MAX + 1 bytes); -1 with errno when the walk could not hold it
   or the component is too long. Else EMU_WALK_FOLDER_NOT_HELD. */
int emu_walk_folder_of(const char* linux_path, char* name);
/* When the folder of linux_path is one this thread's walks hold: the
   status of the last component read relative to the held descriptor
   (follow: a link there followed, as stat; else as lstat), 0 or -1 with
   errno, so that a walk's entry is never looked up again through the
   names above it. Else EMU_WALK_FOLDER_NOT_HELD, and the caller reads the
   status by name. */
int emu_walk_folder_stat(const char* linux_path, int follow, struct stat* st);
/* The folder to act in on linux_path: when this thread's walks hold its
   folder, that folder's descriptor, with the last component copied to
   buffer (room for NAME_MAX + 1 bytes) and *name pointing there; -1 with
   errno when the walk could not hold it. Else AT_FDCWD, with *name the
   whole path. An act inside a held folder works relative to it: the
   folder renamed meanwhile is still the one acted in, and another put at
   its name is not touched. */
int emu_walk_parent(const char* linux_path, char* buffer, const char** name);
/* The folder fd just made at linux_path: a walk of this thread entered
   there before it was made (and so holding nothing) holds it from now on,
   the folder made rather than whatever another process puts at its name
   meanwhile. */
void emu_walk_folder_made(const char* linux_path, int fd);
/* 1 when linux_path names a folder a walk holds and st (the status of what
   stands at that name now) is another object, or the walk could not hold
   it: a walk removes the folder it walked, nothing put at its name. */
int emu_walk_folder_is_other(const char* linux_path, const struct stat* st);

#ifdef __cplusplus
}
#endif

#endif
