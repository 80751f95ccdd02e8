/* The one way a whole file is written over a name. The replace holds the
   target's folder open and works relative to it: the new file is made
   there owner-only from its first byte, with no name where the file system
   allows (O_TMPFILE) and an exclusive unpredictable one elsewhere; the
   caller writes it whole; the commit gives it the target's mode, owner and
   group through its descriptor (a new target: the watched source's mode;
   a file system that refuses modes leaves a new file as made when that is
   no more open than asked), syncs it and puts it in place: a new target
   linked in, which never takes a name another process made meanwhile, its
   written descriptor closed then and the name taken away again when the
   close reports lost bytes; an existing one exchanged with the target, its
   written descriptor closed before. The sync of the folder that follows
   is the commit point: a failure before it answers the error with the
   target as it was (the old file exchanged back, or a new name taken
   away), and after it the old file goes and the call succeeds. Where the
   file system has no exchange, the old file keeps a second name until the
   folder is synced, and the new file is renamed over the target. Another
   replace of the same target that puts its file in place after this one's
   is the last writer: its file stays, never put back, and neither answers
   a failure for it. An abort removes only what the replace made. Where
   /proc is missing, the file is reached through its temporary name.

   One writer of a file at a time, whatever name it comes through: a
   replace of an existing file takes a write lock on the file itself (an
   fcntl lock through a descriptor open for writing, which only one who may
   write the file can take) before it decides anything, and holds it to
   its end. A second writer waits a while (2 s), then fails with
   ERROR_SHARING_VIOLATION and the target as it was; on the thread that
   holds the lock it fails at once. A caller who may not write the file
   takes no lock (it can only replace it beside). The hold is released by
   whichever thread ends the replace. A reader, even one who may only read
   the file, holds writers off the same way with a read lock, as a reader
   who denies writing does on Windows. A child forked without exec during
   a replace keeps the file held until it exits. A replace drops the
   calling process's own record locks (fcntl F_SETLK) on the target, as
   any close of the file does, and those hold it off meanwhile.

   The replace's own files beside the target take names made from the
   target's (".<name>.emu_new", ".emu_old", ".emu_off"), so that the next
   replace of it removes what a killed one left there: the caller's own
   files that no live replace holds, and of those with other names only a
   second name of the target itself. An old file a killed replace moved
   aside while the target's name is missing (a file system without links)
   goes back to the name first, and the replace then has it as its target.
   Another user's entry at such a name blocks nothing and stays; the
   replace then takes unpredictable names.

   A link at the target's name is followed: the file it names takes the
   new bytes, in its own folder, whatever its count of names, and the link
   stays. A link owned by neither the caller nor its folder's owner, in a
   folder a group or others may write (sticky or not), is refused
   (ERROR_ACCESS_DENIED, nothing changed): another user may have put it
   there. The same holds at every folder of the path; a link's owner and
   its text are read from one descriptor of it. A folder a tree walk holds
   is taken as held. A caller who writes into a folder another user may
   write, or through a folder another user owns, trusts that user: what
   that user puts there, their folders and the links in them, is followed
   as the kernel follows it.

   On a file system without links, nameless files or rename flags (exFAT,
   FAT), a new file takes its name by a plain rename once the name is seen
   free: an entry another process makes there in between is replaced.

   Where the target must be written in place (it has other names, its
   folder takes no new file, or the new file cannot be given the target's
   owner and group), its old bytes go first into a journal, synced with
   its folder before the first byte changes, and removed only once the new
   bytes are synced: beside the target where nobody else may rename or
   remove the caller's entries (a folder of the caller's or the
   super-user's that no group or other may write, or a sticky one), else,
   or where the folder takes no new file or another user's entry is at the
   journal's name, in the caller's own journal folder (owner-only, kept
   across a crash; a folder refused there is named on the standard error).
   A file left torn
   by a crash is restored by the next replace of it through the toolkit,
   by the same user, before it begins; bytes another program wrote into
   it in between are rolled back too, as with any rollback journal. Only a
   journal the caller made is trusted (their own file, one name, mode
   0600, made for that very file: its device, inode and birth time); any
   other entry at a journal's name is left alone and blocks nothing. A
   torn file is restored only through the name it was being written under,
   as a database's rollback journal is found only beside its database.
   Readers of a file written in place may see a mix of old and new bytes
   until it ends.
   Owner, group and other names stay; a read-only source makes it
   read-only. A write-back that fails leaves the journal and names it on
   the standard error. */
#ifndef EMU_WIN32_FILE_REPLACE_H
#define EMU_WIN32_FILE_REPLACE_H

#include <stdint.h>

#include "emu/win32/core/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct emu_replace emu_replace;
struct stat;

/* Only a new target: one there at the commit fails it (ERROR_FILE_EXISTS). */
#define EMU_REPLACE_NEW_ONLY 0x1u
/* The new file reaches the disk before the commit answers, even when it
   replaces nothing. */
#define EMU_REPLACE_WRITE_THROUGH 0x2u
/* A target with other names, or in a folder that takes no new file, is
   written in place under a journal; without this flag a replace of such a
   target goes beside it all the same (the other names keep the old file),
   and a folder that takes no new file refuses it. */
#define EMU_REPLACE_IN_PLACE 0x4u
/* A read-only source (no owner-write bit) makes the result read-only, as a
   copy carries the read-only attribute. */
#define EMU_REPLACE_CARRY_READ_ONLY 0x8u
/* The result takes the watched source's mode, owner and group even over an
   existing target: the file moves. */
#define EMU_REPLACE_SOURCE_MODE 0x10u
/* The caller has just seen no file at the name: the replace does not ask
   again, and a file that appears there meanwhile fails the commit
   (ERROR_FILE_EXISTS). */
#define EMU_REPLACE_SEEN_MISSING 0x20u
/* A new target is made owner-only whatever the umask allows (no source
   watched). */
#define EMU_REPLACE_OWNER_ONLY 0x40u
/* The target is the caller's own (a store of the caller's settings): where
   the new file cannot take the target's owner and group it stays the
   caller's, its group's bits dropped unless the target's group could be
   kept and its set-id bits always, instead of the target being written in
   place. Every reader then sees the old file or the new one whole. */
#define EMU_REPLACE_CALLER_OWNS 0x80u

/* Begins a replace of the file at linux_path; expected_size is the size
   the new file will have, or -1 when unknown (used to reserve the space of
   a write in place). ERROR_SUCCESS with *out, or the error (nothing made). */
DWORD emu_replace_begin_path(const char* linux_path, uint32_t flags, int64_t expected_size, emu_replace** out);
/* The same for a Windows name: the replace, or null with the last error. */
emu_replace* emu_ReplaceBeginA(LPCSTR name, DWORD flags, int64_t expected_size);
emu_replace* emu_ReplaceBeginW(LPCWSTR name, DWORD flags, int64_t expected_size);

/* Watches the source the new bytes come from, open as fd (or as handle):
   its size and change time now and at the commit must agree, or the commit
   fails with ERROR_SHARING_VIOLATION ("file changed as we read it"), as it
   does when the source is the target itself. A new target takes the
   source's mode. */
void emu_replace_watch_fd(emu_replace* r, int fd);
BOOL emu_ReplaceWatchHandle(emu_replace* r, HANDLE source);
/* The same through fd itself, which the caller keeps open until the
   commit or the abort; st, when not null, is the source's status from
   before its first byte was read: read through fd, or by the name fd was
   then opened by, so that a file put at the name between the two counts
   as a change (else the status is read through fd now). */
void emu_replace_watch_held_fd(emu_replace* r, int fd, const struct stat* st);

/* The new file's descriptor, owned by the replace, at offset 0; the
   caller writes the whole file through it. */
int emu_replace_fd(const emu_replace* r);
/* A new handle on the new file (its own descriptor, sharing the offset),
   for a stream; the caller closes it before the commit. Null with the last
   error. */
HANDLE emu_ReplaceHandle(emu_replace* r);
/* Whether the target is written in place (the journal keeps its old bytes). */
BOOL emu_replace_in_place(const emu_replace* r);
/* Whether a target was there when the replace began. */
BOOL emu_replace_target_existed(const emu_replace* r);

/* Puts the new file in place and frees r: ERROR_SUCCESS, or the error with
   the target as it was (what the replace made is removed; a target written
   in place gets its old bytes back, and ERROR_WRITE_FAULT tells that this
   failed). */
DWORD emu_replace_commit(emu_replace* r);
/* Gives up and frees r: what the replace made goes; a target written in
   place gets its old bytes back. ERROR_SUCCESS, or ERROR_WRITE_FAULT when
   the old bytes could not be written back. A null r is ignored. */
DWORD emu_replace_abort(emu_replace* r);
/* The same with the last error set: TRUE on success. */
BOOL emu_ReplaceCommit(emu_replace* r);
BOOL emu_ReplaceAbort(emu_replace* r);

#ifdef __cplusplus
}
#endif

#endif
