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
   no-replace rename (emu_rename_no_replace_at). Where it already names the
   same entry (a file system that folds case), the entry goes through a
   name made from the new spelling, ".<to>.emu_case" beside it, since some
   drivers lose a file renamed straight onto another spelling of itself;
   a call on either spelling that finds the entry there ends the change
   (emu_respell_settle_at). 0, or -1 with errno: EEXIST when a twin holds
   the spelling, or another process made an entry under either spelling
   meanwhile (it stays; the entry is put back, or stays aside while that
   one holds the name). */
int emu_rename_respell_at(int dir, const char* from, const char* to);

/* Ends what a change of case to any spelling of name left beside it (name
   relative to dir, as above): the entry aside goes to the spelling the
   change went to, where no spelling of it is there; a folder aside merges
   into the folder of that name (a folder moved entry by entry was split
   between the two, or an empty one claimed the name). 1 when something
   moved, 0 when nothing was there to end (one look), or what was there
   could not be ended. */
int emu_respell_settle_at(int dir, const char* name);

/* Whether the folder of a and b (relative to dir; one folder part, "." when
   none) lists their last components, exactly as spelled or (any_case) in
   any letter case: 0 with *has_a and *has_b set to 1 or 0, or -1 with
   errno. Read by plain system calls, so that a name's lookup may ask it
   too. */
int emu_folder_lists(int dir, const char* a, const char* b, int any_case, int* has_a, int* has_b);

#ifdef __cplusplus
}
#endif

#endif
