/* The files a thread holds a lock of, by device and inode: another replace
   on the same thread (from a hook in the middle of the first) cannot wait
   for them to end. Each kind of lock keeps one table for the whole
   process, where a file is noted with the thread that took its lock, so
   that whichever thread ends the replace forgets it there. A thread is
   known by a number no later thread takes again: one that ends while a
   replace it began lives leaves nothing dangling, its notes stay until the
   replace ends, and a new thread never finds them its own. Internal to
   the replace's files. */
#ifndef EMU_WIN32_FILES_HELD_FILES_INTERNAL_H
#define EMU_WIN32_FILES_HELD_FILES_INTERNAL_H

#include <stdint.h>
#include <sys/types.h>

#include <mutex>
#include <vector>

#include "emu/win32/files/file_replace_internal.h"

class HeldFiles {
 public:
  // Notes the file as held by the calling thread, in *note (which the
  // owner of the lock keeps until it forgets it). A note that cannot be
  // kept (no memory) only costs a same-thread writer its wait.
  void Note(emu_held_note* note, dev_t dev, ino_t ino);
  // Forgets what *note noted, from any thread; a note that noted nothing
  // is ignored.
  void Forget(emu_held_note* note);
  // Whether the calling thread noted the file.
  bool HeldHere(dev_t dev, ino_t ino) const;

 private:
  mutable std::mutex mutex_;
  std::vector<emu_held_note> held_;
};

#endif
