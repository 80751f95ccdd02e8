/* The case-free lookup of a name in a Linux folder, for the translation of
   Windows names (path.h).

   Small folders are read on every lookup, unless one is read twice in a
   row. A large one, or such a small one, is read once and its names kept,
   together with an inotify watch on it: the changes to the folder,
   whoever makes them, are applied to the kept names before each lookup,
   and a kept spelling is confirmed to exist before it is returned; a
   folder whose watch is lost (queue overflow, the folder moved or
   removed, another folder at its path) is read again. A process made by
   fork without exec, and any folder on a network or user-space file
   system (whose changes by other machines no watch hears), reads its
   folders every time. Thread-safe. */
#ifndef EMU_WIN32_FOLDER_SPELLINGS_H
#define EMU_WIN32_FOLDER_SPELLINGS_H

#include <stddef.h>
#include <sys/stat.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The name in folder dir (a Linux path) that equals name ignoring letter
   case (emu_name_compare_nocase), the smallest by byte order if several
   do; from malloc, or null when there is none or the folder cannot be
   read. dir_st is the folder's status (links followed) when the caller has
   it, else null. */
char* emu_folder_spelling(const char* dir, const struct stat* dir_st, const char* name);

/* The same, read through dir_fd, a descriptor of the folder (O_PATH will
   do) whose Linux path is dir: the folder is never looked up by its path,
   which serves only to find the names kept of it while it still names the
   same folder. */
char* emu_folder_spelling_at(int dir_fd, const char* dir, const char* name);

/* Folders with at least this many entries are kept. */
enum { EMU_FOLDER_SPELLINGS_KEPT_FROM = 32 };

/* The number of folders kept now (for tests). */
size_t emu_folder_spellings_kept(void);

#ifdef __cplusplus
}
#endif

#endif
