/* The files one thread holds a lock of, by device and inode: another
   replace on the same thread (from a hook in the middle of the first)
   cannot wait for them to end. Each kind of lock keeps its own list, as a
   thread_local object. Internal to the replace's files. */
#ifndef EMU_WIN32_FILES_HELD_FILES_INTERNAL_H
#define EMU_WIN32_FILES_HELD_FILES_INTERNAL_H

#include <sys/types.h>

class HeldFiles {
 public:
  void Note(dev_t dev, ino_t ino) {
    if (count_ < kMost) held_[count_++] = {dev, ino};
  }
  void Forget(dev_t dev, ino_t ino) {
    for (int i = 0; i < count_; ++i)
      if (held_[i].dev == dev && held_[i].ino == ino) {
        held_[i] = held_[--count_];
        return;
      }
  }
  bool Has(dev_t dev, ino_t ino) const {
    for (int i = 0; i < count_; ++i)
      if (held_[i].dev == dev && held_[i].ino == ino) return true;
    return false;
  }

 private:
  static constexpr int kMost = 8;
  struct {
    dev_t dev;
    ino_t ino;
  } held_[kMost];
  int count_ = 0;
};

#endif
