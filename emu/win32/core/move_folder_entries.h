/* A folder moved to a new name entry by entry, for a file system whose own
   rename of a folder cannot be trusted with what the folder holds, and the
   record such a move (or any folder move that takes a step of its own on
   disk) leaves beside both names until it ends, so that the next call on
   either name puts every entry back where a killed move left them split. */
#ifndef EMU_WIN32_MOVE_FOLDER_ENTRIES_H
#define EMU_WIN32_MOVE_FOLDER_ENTRIES_H

#include <sys/stat.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes a folder at `to` (exclusively: EEXIST when anything is there),
   moves every entry of the folder `from` into it, its sub-folders the same
   way, and removes `from`, under a record of the move. Refused before any
   step: a folder moved into itself or below (EINVAL), a tree holding an
   entry the caller does not own (EPERM: the move would remake it as the
   caller's). A step that fails moves back what had moved and removes what
   it made: 0, or -1 with the first error in errno. */
int emu_move_folder_entries(int from_dir, const char* from, int to_dir, const char* to);
/* The same under a record the caller holds (emu_folder_move_begin). */
int emu_move_folder_entries_recorded(int from_dir, const char* from, int to_dir, const char* to);

/* 1 when the folder `to` would lie in the folder of status src (at `from`)
   or be it, by identity: its folder or one above is that folder. */
int emu_folder_would_hold(const struct stat* src, int to_dir, const char* to);

/* Every entry of the folder open as made moved back into the folder open
   as source, a sub-folder there taking what comes: 0 or an errno value. */
int emu_move_folder_entries_back(int made, int source);

typedef struct emu_folder_move emu_folder_move;

/* Writes, exclusively, the record of a move of the folder `from` to `to`
   beside each name (".<name>.emu_moving"), holds it locked (a live move's
   record is passed by) and synced, after the records a killed move left at
   those names were settled: 0 with *out, or -1 with errno (EEXIST: a
   record stays that could not be settled). */
int emu_folder_move_begin(int from_dir, const char* from, int to_dir, const char* to, emu_folder_move** out);
/* Ends the move's record: removed unless keep (both names still hold part
   of the folder: the next call on either puts it back), then freed. */
void emu_folder_move_end(emu_folder_move* m, int keep);
/* Settles the records that killed moves left beside linux_path or beside
   any folder above it: where both names of a move still stand, every entry
   goes back to the name the folder had, and the folder made for it goes;
   where one is gone, the move had ended and only its record goes. A record
   is read only when it is the caller's own, of one name, with no bits for
   others, and passed by while its mover lives. 1 when an entry moved or
   went, else 0. */
int emu_folder_moves_settle(const char* linux_path);
/* Settles the record a killed move left beside name (in the folder open
   as dir) alone, as emu_folder_moves_settle does: 1 when an entry moved or
   went, else 0. */
int emu_folder_move_settle_at(int dir, const char* name);

#ifdef __cplusplus
}
#endif

#endif
