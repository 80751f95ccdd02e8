/* Renaming that never replaces what stands at the new name, in one step
   against other processes. */
#ifndef EMU_WIN32_RENAME_NO_REPLACE_H
#define EMU_WIN32_RENAME_NO_REPLACE_H

#ifdef __cplusplus
extern "C" {
#endif

/* rename(from, to) unless something (a link included) is at `to`: then -1
   with EEXIST and nothing changed. Where the file system has no no-replace
   rename, a file gets a new link (which cannot replace either) and loses
   its old name; a folder is renamed over an empty folder made at `to` for
   it; where the file system has neither (exFAT, FAT), the name is seen
   free, then renamed onto: another process that makes an entry there in
   between loses it. Otherwise 0, or -1 with errno as rename sets it. */
int emu_rename_no_replace(const char* from, const char* to);
/* The same with each name relative to its folder's descriptor (AT_FDCWD
   for a name resolved from the process's directory). */
int emu_rename_no_replace_at(int from_dir, const char* from, int to_dir, const char* to);

#ifdef __cplusplus
}
#endif

#endif
