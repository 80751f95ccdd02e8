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

/* A folder this thread's walks hold, as a caller's full Windows form
   names it. */
typedef struct emu_walk_match {
  /* Its descriptor (O_PATH), or -1 when the walk could not hold it (error
     then the errno of that failure); EMU_WALK_FOLDER_NOT_HELD when no
     held folder begins the form. */
  int fd;
  int error;
  /* The bytes of the form that name it, and its Linux path. */
  size_t length;
  const char* linux_path;
  /* 1 when the walk made the folder itself (emu_walk_folder_made): every
     name in it is one the walk put there. */
  int made;
  /* The walk that holds it, for emu_walk_folder_lists. */
  void* walk;
} emu_walk_match;

/* The deepest folder this thread's walks hold whose full Windows form, as
   the walk was entered by, begins full (a full Windows form), compared
   component by component: in *exact byte for byte, in *any_case also
   without regard to case (of two as deep, the one spelled as full spells
   it). A name below a held folder is looked up from that folder's
   descriptor, never by the names above it, so a link put in place of a
   folder the walk holds is not where its entries are found. */
void emu_walk_folder_under(const char* full, emu_walk_match* exact, emu_walk_match* any_case);
/* When the first length bytes of path name a folder this thread's walks
   hold: its descriptor (O_PATH), or -1 with errno when the walk could not
   hold it, and in *walk (unless null) the walk that holds it. Else
   EMU_WALK_FOLDER_NOT_HELD, with *walk null. */
int emu_walk_folder_held(const char* path, size_t length, void** walk);
/* A listing of the folder that walk (as emu_walk_folder_held gave it)
   holds read name there: the walk keeps the name as one of its own. */
void emu_walk_folder_listed(void* walk, const char* name);
/* 1 when a listing of the folder that walk holds (null: none) read name
   there: a name the walk had from its listing is taken as written, never
   looked up again without regard to case (a link of another spelling put
   in its place since is not what it names). Else 0. */
int emu_walk_folder_lists(const void* walk, const char* name);
/* The name of the entry that name, as a call spelled it, was kept for in
   the folder that walk holds (emu_walk_folder_keep_w, by any walk of this
   thread holding that folder), taken as written; else null. Where another
   process renamed that entry to another case of its name, the name it has
   now, found by its device and inode while the kept name stands free or
   holds another entry (the two exchanged); an entry gone from the folder
   leaves the name as kept. */
const char* emu_walk_folder_kept(const void* walk, const char* name);
/* The call itself renamed entry away from the held folder open as dir:
   a name kept for it (emu_walk_folder_kept) stays as kept from now on,
   never followed to an entry of its identity. Whatever stood at the name
   when the rename ran is the one the call moved, even where another
   process exchanged it with a twin between the look-up and the rename, so
   that the call's later steps find the name free, not the twin. */
void emu_walk_folder_moved(int dir, const char* entry);
/* When the folder of linux_path is one this thread's walks hold: its
   descriptor, with the last component (separators dropped) in name (room
   for NAME_MAX + 1 bytes); -1 with errno when the walk could not hold it
   or the component is too long. Else EMU_WALK_FOLDER_NOT_HELD. */
int emu_walk_folder_of(const char* linux_path, char* name);
/* Whether a walk of this thread holds any folder: a name's status read
   when it was translated then stands only for the entry a call by that
   name reaches outside every walk. */
int emu_walk_active(void);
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
