/* The matches of one Linux directory against a Windows pattern, read whole
   and sorted: the listing under FindFirstFile and the C runtime's
   _findfirst, which differ only in the records they hand out. */
#ifndef EMU_WIN32_FIND_LIST_H
#define EMU_WIN32_FIND_LIST_H

#include <stddef.h>
#include <sys/stat.h>
#include <time.h>

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct emu_find_entry {
  char* name;               /* UTF-8, as on disk */
  struct stat st;           /* a symbolic link's target (its own record when dangling) */
  struct timespec creation; /* birth time where kept, else the status-change time */
  BOOL is_link;
  DWORD attributes; /* Windows attributes, when the listing was asked for them; else 0 */
} emu_find_entry;

typedef struct emu_find_list {
  emu_find_entry* entries;
  size_t count;
  size_t capacity;
  char* names;   /* the entries' names, in one block */
  size_t* order; /* indices of the entries in name order */
  size_t next;   /* how many of them were handed out */
} emu_find_list;

/* Reads linux_dir and keeps the names matching pattern (emu_wildcard_match)
   that `listable` accepts, plus "." and ".." unless at_root; an entry that
   vanishes while read is left out. with_attributes fills each entry's
   Windows attributes. The entries come sorted by name without letter case
   (emu_name_compare_nocase), equal ones by their bytes. On ERROR_SUCCESS
   *out holds at least one entry; else the error: ERROR_FILE_NOT_FOUND when
   nothing matches, ERROR_DIRECTORY when linux_dir is a file,
   ERROR_PATH_NOT_FOUND when it is missing, ERROR_NOT_ENOUGH_MEMORY, or the
   error errno gives. */
DWORD emu_find_list_read(const char* linux_dir, BOOL at_root, const char* pattern, BOOL (*listable)(const char* name),
                         BOOL with_attributes, emu_find_list** out);

/* emu_find_list_read of a folder that must be one itself: a link in its
   place (the last component) is not followed, and the read fails with
   ERROR_STOPPED_ON_SYMLINK. A tree walk lists with it the folders it
   decided from an earlier listing to enter. */
DWORD emu_find_list_read_no_link(const char* linux_dir, BOOL at_root, const char* pattern,
                                 BOOL (*listable)(const char* name), BOOL with_attributes, emu_find_list** out);

/* The next entry, or null after the last one. */
const emu_find_entry* emu_find_list_next(emu_find_list* list);

/* Frees a list (void* so that it can be a handle's destructor). */
void emu_find_list_free(void* list);

#ifdef __cplusplus
}
#endif

#endif
