// A small table of devices and their bits. Slots are filled in order under
// a lock and published by the count; readers scan without it.
#include "emu/win32/core/device_facts.h"

#include <atomic>
#include <mutex>

namespace {

constexpr int kSlots = 64;

struct Slot {
  std::atomic<dev_t> dev{0};
  std::atomic<unsigned> bits{0};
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

// The slot of dev, made when missing; null when every slot is taken.
Slot* find_or_add(dev_t dev) {
  if (Slot* slot = find(dev)) return slot;
  const std::lock_guard<std::mutex> hold(g_adding);
  if (Slot* slot = find(dev)) return slot;
  const int used = g_used.load(std::memory_order_relaxed);
  if (used == kSlots) return nullptr;
  g_slots[used].dev.store(dev, std::memory_order_relaxed);
  g_slots[used].bits.store(0, std::memory_order_relaxed);
  g_used.store(used + 1, std::memory_order_release);
  return &g_slots[used];
}

}  // namespace

extern "C" unsigned emu_device_facts(dev_t dev) {
  const Slot* slot = find(dev);
  return slot != nullptr ? slot->bits.load(std::memory_order_acquire) : 0;
}

extern "C" void emu_device_facts_add(dev_t dev, unsigned bits) {
  if (Slot* slot = find_or_add(dev)) slot->bits.fetch_or(bits, std::memory_order_acq_rel);
}

extern "C" void emu_device_facts_remove(dev_t dev, unsigned bits) {
  if (Slot* slot = find(dev)) slot->bits.fetch_and(~bits, std::memory_order_acq_rel);
}

extern "C" void emu_device_facts_forget(unsigned bits) {
  const int used = g_used.load(std::memory_order_acquire);
  for (int i = 0; i < used; ++i) g_slots[i].bits.fetch_and(~bits, std::memory_order_acq_rel);
}
