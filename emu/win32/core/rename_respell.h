/* Renaming an entry to another spelling of its own name (letter case
   only), on file systems that fold letter case themselves (exFAT, FAT) as
   on those that do not, and telling such spellings apart from twins. */
#ifndef EMU_WIN32_RENAME_RESPELL_H
#define EMU_WIN32_RENAME_RESPELL_H

#ifdef __cplusplus
extern "C" {
#endif

/* Renames the entry from to to, another spelling of its name in the same
   folder; each name is relative to dir (AT_FDCWD or a folder's descriptor)
   and may have a folder part, the same for both. Where to names nothing, a
   no-replace rename (emu_rename_no_replace_at). Where it already names the same entry (a file
   system that folds case), the entry goes through a temporary name, since
   some drivers lose a file renamed straight onto another spelling of
   itself. 0, or -1 with errno: EEXIST when a twin holds the spelling. On
   any failure the entry keeps its old name, unless it cannot be put back:
   then it stays under ".emu_case_" and random letters, beside it. */
int emu_rename_respell_at(int dir, const char* from, const char* to);

/* Whether the folder of a and b (relative to dir; one folder part, "." when
   none) lists their last components exactly as spelled: 0 with *has_a and
   *has_b set to 1 or 0, or -1 with errno. Read by plain system calls, so
   that a name's lookup may ask it too. */
int emu_folder_lists(int dir, const char* a, const char* b, int* has_a, int* has_b);

#ifdef __cplusplus
}
#endif

#endif
