/* A folder moved to a new name entry by entry, for a file system whose own
   rename of a folder cannot be trusted with what the folder holds. */
#ifndef EMU_WIN32_MOVE_FOLDER_ENTRIES_H
#define EMU_WIN32_MOVE_FOLDER_ENTRIES_H

#ifdef __cplusplus
extern "C" {
#endif

/* Makes a folder at `to` (exclusively: EEXIST when anything is there),
   moves every entry of the folder `from` into it, its sub-folders the same
   way, and removes `from`. A step that fails moves back what had moved and
   removes what it made: 0, or -1 with the first error in errno. */
int emu_move_folder_entries(int from_dir, const char* from, int to_dir, const char* to);

#ifdef __cplusplus
}
#endif

#endif
