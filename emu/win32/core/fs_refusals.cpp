// A small table of devices and what each refused. A device is noted once,
// by the first call that meets a refusal; the table is read without a lock
// on every later call, so its slots only ever fill.
#include "emu/win32/core/fs_refusals.h"

#include <errno.h>

#include <atomic>
#include <mutex>

#include "emu/win32/core/sys_seam.h"

namespace {

// Few programs see more file systems without links than this; one more is
// simply not remembered (each call then learns it again).
constexpr int kSlots = 32;

struct Slot {
  std::atomic<dev_t> dev{0};
  std::atomic<unsigned> refused{0};
};

Slot g_slots[kSlots];
std::atomic<int> g_used{0};
std::mutex g_adding;

Slot* find(dev_t dev) {
  const int used = g_used.load(std::memory_order_acquire);
  for (int i = 0; i < used; ++i)
    if (g_slots[i].dev.load(std::memory_order_relaxed) == dev) return &g_slots[i];
  return nullptr;
}

}  // namespace

extern "C" int emu_fs_refuses(dev_t dev, unsigned what) {
  const Slot* slot = find(dev);
  return slot != nullptr && (slot->refused.load(std::memory_order_relaxed) & what) != 0;
}

extern "C" void emu_fs_note_refusal(dev_t dev, unsigned what) {
  // A refusal a test made up says nothing of the file system.
  if (emu_sys_test_plan()) return;
  Slot* slot = find(dev);
  if (slot == nullptr) {
    const std::lock_guard<std::mutex> hold(g_adding);
    slot = find(dev);
    const int used = g_used.load(std::memory_order_relaxed);
    if (slot == nullptr && used < kSlots) {
      slot = &g_slots[used];
      slot->dev.store(dev, std::memory_order_relaxed);
      g_used.store(used + 1, std::memory_order_release);
    }
  }
  if (slot != nullptr) slot->refused.fetch_or(what, std::memory_order_relaxed);
}

extern "C" void emu_fs_forget_refusals(void) {
  const std::lock_guard<std::mutex> hold(g_adding);
  for (int i = 0; i < g_used.load(std::memory_order_relaxed); ++i)
    g_slots[i].refused.store(0, std::memory_order_relaxed);
}

extern "C" int emu_fs_link_refused(int err) { return err == EPERM || err == EOPNOTSUPP; }
