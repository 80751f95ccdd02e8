/* The state of a replace (file_replace.h), shared by its files only. */
#ifndef EMU_WIN32_FILE_REPLACE_INTERNAL_H
#define EMU_WIN32_FILE_REPLACE_INTERNAL_H

#include <sys/stat.h>

#include "emu/win32/files/file_replace.h"

struct emu_replace {
  int dir;          /* the target's folder, held */
  int dir_readable; /* opened for reading, so it can be synced */
  char* name;       /* the target's last component (malloc) */
  uint32_t flags;
  int fd;             /* the new file, or the target written in place */
  int fd_closed;      /* fd is a place only (O_PATH): the written one closed */
  char temp[40];      /* the new file's name in dir; "" while it has none */
  dev_t made_dev;     /* the new file's identity, to tell it from what */
  ino_t made_ino;     /* another process puts at its name */
  int existed;        /* a target was there at the beginning */
  struct stat target; /* its status then (links followed) */
  int watching;       /* a source is watched */
  int watch_fd;
  int watch_held;      /* watch_fd is the caller's, open until the end */
  struct stat watched; /* its status when the watch began */
  /* Written in place: */
  int in_place;
  int journal; /* the old bytes, in a private nameless file */
  int64_t old_size;
};

#ifdef __cplusplus
extern "C" {
#endif

/* The file open as fd opened anew with flags: -1 with errno. */
int emu_replace_reopen(int fd, int flags);

/* Makes r a write in place of its target (dir, name, target are set):
   the target opened for writing, its old bytes copied to the journal and
   the space of expected_size (-1: unknown) reserved. 0, or an errno value
   with nothing changed. */
int emu_replace_journal_begin(struct emu_replace* r, int64_t expected_size);
/* Ends the new bytes where they were written up to, syncs them and closes
   the written descriptor (r->fd then holds the file as a place): 0, or an
   errno value, with the old bytes still to be written back. */
int emu_replace_journal_commit(struct emu_replace* r);
/* Writes the old bytes back: 0, or an errno value. */
int emu_replace_journal_roll_back(struct emu_replace* r);

#ifdef __cplusplus
}
#endif

#endif
