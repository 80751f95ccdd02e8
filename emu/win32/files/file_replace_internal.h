/* The state of a replace (file_replace.h), shared by its files only. */
#ifndef EMU_WIN32_FILE_REPLACE_INTERNAL_H
#define EMU_WIN32_FILE_REPLACE_INTERNAL_H

#include <limits.h>
#include <sys/stat.h>

#include "emu/win32/core/side_name.h"
#include "emu/win32/files/file_replace.h"

/* A file noted as held by a thread (held_files_internal.h): its identity
   and the thread's number, 0 while nothing is noted. */
struct emu_held_note {
  dev_t dev;
  ino_t ino;
  uint64_t thread;
};

struct emu_replace {
  int dir;          /* the target's folder, held */
  int dir_readable; /* opened for reading, so it can be synced */
  char* name;       /* the target's last component (malloc) */
  uint32_t flags;
  int fd;                  /* the new file, or the target written in place */
  int fd_closed;           /* the written descriptor is closed (fd: -1 or a place) */
  int lock_fd;             /* the target open for writing, holding the writers' lock */
  char temp[NAME_MAX + 1]; /* the new file's name in dir; "" while it has none */
  dev_t made_dev;          /* the new file's identity, to tell it from what */
  ino_t made_ino;          /* another process puts at its name */
  int existed;             /* a target was there at the beginning */
  struct stat target;      /* its status then (links followed) */
  int watching;            /* a source is watched */
  int watch_fd;
  int watch_held;      /* watch_fd is the caller's, open until the end */
  struct stat watched; /* its status when the watch began */
  /* Written in place: */
  int in_place;
  int journal; /* the old bytes, read-only and locked: named, or nameless */
  int64_t old_size;
  /* The journal is in the caller's own journal folder, held as
     journal_dir, rather than beside the target in dir. */
  int journal_own;
  int journal_dir;
  /* The journal's name in its folder, "" when it has none (a nameless
     one, or once it is removed), its identity, and the state last written
     to it (file_replace_journal.cpp). */
  char journal_name[NAME_MAX + 1];
  dev_t journal_dev;
  ino_t journal_ino;
  int journal_state;
  /* Whether the folder is private (emu_replace_folder_private): -1 while
     not yet asked. */
  int folder_private;
  /* The files whose lock this replace holds, each noted for the thread
     that took it: the target, the new file (emu_replace_hold_file) and
     the journal. */
  struct emu_held_note target_held;
  struct emu_held_note new_held;
  struct emu_held_note journal_held;
};

#ifdef __cplusplus
extern "C" {
#endif

/* Takes the writers' lock of r's target, an existing regular file (dir,
   name, target are set): a write lock on the file itself through a
   descriptor open for writing (r->lock_fd), so that only one who may write
   the file can hold it, taken once the name is seen to hold the locked
   file (r->target is then its status). Another writer's lock is waited for
   a while. 0 (a caller who may not write the file takes none), or an errno
   value: EWOULDBLOCK when another writer held it all the while. */
int emu_replace_lock_target(struct emu_replace* r);
/* Gives the locks back (r->lock_fd closed). */
void emu_replace_unlock_target(struct emu_replace* r);
/* Whether a file of a replace (open as fd) is held by a live one: a lock of
   any kind on it through another open file. */
int emu_replace_file_held(int fd);
/* Marks r's new file, open as fd, as a live replace's before it takes a
   name beside the target: a read lock, which a replace of the target that
   finds it there sees, and which holds off another writer once the file
   is at the target's name (one on this thread fails at once). */
void emu_replace_hold_file(struct emu_replace* r, int fd);
/* Removes what a replace of r's target that stopped half-way (killed) left
   beside it under the names it takes: the caller's own files that no live
   replace holds, of one name unless it is the target's. With the target
   missing, nothing goes while a moved-aside old file is there. Runs under
   the writers' lock. 0, or an errno value when a name cannot be looked at
   or what is there cannot be removed. */
int emu_replace_clear_dead_sides(struct emu_replace* r);
/* Puts back at r's name (missing) the old file a replace killed half-way
   moved aside to its ".emu_old" name, where the file system has no links:
   the caller's own file of one name that no live replace holds, never over
   a file made at the name meanwhile. *put_back tells whether it went back.
   0, or an errno value. */
int emu_replace_put_back_aside(struct emu_replace* r, int* put_back);
/* The folder of linux_path (slash: its last '/') held as a replace holds
   it (file_replace.cpp): *readable tells whether it can be synced, *links
   counts the links followed. -1 with errno. */
int emu_replace_hold_folder(const char* linux_path, const char* slash, int* readable, int* links);
/* Whether r's folder keeps the caller's entries from everyone else: the
   caller's or the super-user's, and writable by no group or other, or
   sticky. Only there does a journal go beside its target. 1, 0, or -1 with
   errno when its status cannot be read. */
int emu_replace_folder_private(struct emu_replace* r);

/* A replace of the entry name (its last component) with flags, nothing
   opened yet (every descriptor -1): null when memory is short. */
emu_replace* emu_replace_new(const char* name, uint32_t flags);
/* The file open as fd opened anew with flags: -1 with errno. */
int emu_replace_reopen(int fd, int flags);
/* Copies size bytes of in from in_at to out at out_at: 0, or an errno
   value (EIO for an end met early). */
int emu_replace_copy_bytes(int in, off_t in_at, int out, off_t out_at, int64_t size);

/* Makes r a write in place of its target (dir, name, target are set):
   the target opened for writing, its old bytes kept in a journal beside
   it and synced, and the space of expected_size (-1: unknown) reserved.
   0, or an errno value with nothing changed (EEXIST: a journal is still at
   the journal's name). */
int emu_replace_journal_begin(struct emu_replace* r, int64_t expected_size);
/* Ends the new bytes where they were written up to, syncs them, closes
   the written descriptor (r->fd then -1, r->fd_closed set) and marks the
   journal done, then removes it: 0, or an errno value, with the old bytes
   still to be written back. */
int emu_replace_journal_commit(struct emu_replace* r);
/* A journal of r's target (dir, name, target are set) left by a writer
   that stopped, in the caller's own journal folder or beside the target:
   its old bytes written back and the journal removed; one that needs
   nothing written back (its file gone) is removed. What is at a journal's
   name but is no journal of the caller's is left alone, and a journal
   whose writer is still at work is waited for a while, then passed over.
   0, or the write-back's error (EIO from a failing disk) with the journal
   kept. */
int emu_replace_journal_recover(struct emu_replace* r);
/* Whether a journal of the file at linux_path (st: its status) may be
   there, beside it or in the caller's own journal folder where a write in
   place may have put it: a made one, and one being made too for a file of
   several names. A look at their names only, nothing opened or checked.
   1 or 0. */
int emu_replace_journal_may_be(const char* linux_path, const struct stat* st);
/* Writes the old bytes back and removes the journal: 0, or an errno value
   with the journal kept (a line on standard error names it). */
int emu_replace_journal_roll_back(struct emu_replace* r);

#ifdef __cplusplus
}
#endif

#endif
