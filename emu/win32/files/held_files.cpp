// The process-wide tables of held files (held_files_internal.h).
#include <atomic>
#include <new>

#include "emu/win32/files/held_files_internal.h"

namespace {

// The calling thread's number, taken at its first note: never 0, never
// another thread's, in this process's life.
uint64_t this_thread() {
  static std::atomic<uint64_t> last{0};
  thread_local uint64_t mine = 0;
  // fetch_add gives the value before the addition, so the first thread gets 0 + 1 = 1. That keeps
  // 0 free to mean "no number yet" here and "nothing noted" in Forget.
  if (mine == 0) mine = last.fetch_add(1, std::memory_order_relaxed) + 1;
  return mine;
}

}  // namespace

void HeldFiles::Note(emu_held_note* note, dev_t dev, ino_t ino) {
  // A note used again drops its earlier entry first, which nothing could find once *note is
  // overwritten. This comes before the lock, since Forget takes the same non-recursive mutex.
  Forget(note);
  const emu_held_note made = {dev, ino, this_thread()};
  const std::lock_guard<std::mutex> hold(mutex_);
  try {
    held_.push_back(made);
  } catch (const std::bad_alloc&) {
    return;
  }
  *note = made;
}

void HeldFiles::Forget(emu_held_note* note) {
  if (note->thread == 0) return;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    for (size_t i = 0; i < held_.size(); ++i) {
      const emu_held_note& h = held_[i];
      if (h.dev == note->dev && h.ino == note->ino && h.thread == note->thread) {
        // Order in the table carries no meaning, so the last entry fills the gap. One entry goes
        // per note: a file noted twice by a thread stays held until both are forgotten.
        held_[i] = held_.back();
        held_.pop_back();
        break;
      }
    }
  }
  *note = {};
}

bool HeldFiles::HeldHere(dev_t dev, ino_t ino) const {
  const uint64_t thread = this_thread();
  const std::lock_guard<std::mutex> hold(mutex_);
  for (const emu_held_note& h : held_)
    if (h.dev == dev && h.ino == ino && h.thread == thread) return true;
  return false;
}
