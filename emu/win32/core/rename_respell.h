/* Renaming an entry to another spelling of its own name (letter case
   only), and telling two spellings of one entry apart from twins, on file
   systems that fold letter case themselves (exFAT, FAT) as on those that
   do not. */
#ifndef EMU_WIN32_RENAME_RESPELL_H
#define EMU_WIN32_RENAME_RESPELL_H

#ifdef __cplusplus
extern "C" {
#endif

/* Names are relative to dir (AT_FDCWD or a folder's descriptor) and may
   have a folder part, the same for both.

   1 when the entries a and b, whose names differ only in letter case,
   both exist and the folder does not list both: the file
   system found one entry under either spelling (a user-space driver may
   give each spelling an inode number of its own). 0 when they are twins,
   one is missing or their folder parts differ, -1 with errno when it could not be asked. */
int emu_spellings_of_one_entry_at(int dir, const char* a, const char* b);

/* Renames the entry from to to, another spelling of its name in the same
   folder. Where to names nothing, a no-replace rename
   (emu_rename_no_replace_at). Where it already names the same entry (a file
   system that folds case), the entry goes through a temporary name, since
   some drivers lose a file renamed straight onto another spelling of
   itself. 0, or -1 with errno: EEXIST when a twin holds the spelling. On
   any failure the entry keeps its old name, unless it cannot be put back:
   then it stays under ".emu_case_" and random letters, beside it. */
int emu_rename_respell_at(int dir, const char* from, const char* to);

#ifdef __cplusplus
}
#endif

#endif
