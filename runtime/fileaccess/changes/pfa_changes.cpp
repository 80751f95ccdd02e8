// The record of changed names: a small ring under a lock, and a count of
// waiting notes that the cache's lookups read without taking the lock.
#include "runtime/fileaccess/changes/pfa_changes.h"

#include <string.h>

#include <atomic>
#include <mutex>

namespace {

// Enough for the names one act changes between two lookups (a rename
// notes two); a burst beyond it, such as a tree copy, marks the record
// lost and the cache drops every kept listing once.
constexpr int32_t kSlots = 32;
// A Windows name of 260 units, each up to three bytes in the narrow form.
constexpr size_t kNameBytes = 784;

std::mutex g_lock;
char g_names[kSlots][kNameBytes];
int32_t g_first = 0;  // the oldest note's slot
int32_t g_count = 0;  // notes in the ring
bool g_lost = false;
// Notes in the ring plus one while the lost mark is set.
std::atomic<int32_t> g_waiting{0};

void publish() { g_waiting.store(g_count + (g_lost ? 1 : 0), std::memory_order_release); }

}  // namespace

extern "C" void pfa_note_changed(const char* name) {
  if (name == nullptr) return;
  const size_t length = strlen(name);
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_lost) return;
  // The same name noted again before a take (a file made, then written)
  // needs one drop.
  if (g_count > 0 && strcmp(g_names[(g_first + g_count - 1) % kSlots], name) == 0) return;
  if (length >= kNameBytes || g_count == kSlots) {
    // Every directory goes at the next take: the names no longer matter.
    g_lost = true;
    g_count = 0;
  } else {
    memcpy(g_names[(g_first + g_count) % kSlots], name, length + 1);
    ++g_count;
  }
  publish();
}

extern "C" int32_t pfa_changes_waiting(void) { return g_waiting.load(std::memory_order_acquire) != 0; }

extern "C" int32_t pfa_take_change(char* buffer, int32_t size) {
  std::lock_guard<std::mutex> hold(g_lock);
  int32_t taken = 0;
  if (g_lost) {
    g_lost = false;
    taken = -1;
  } else if (g_count > 0 && buffer != nullptr && size > 0) {
    const char* name = g_names[g_first];
    // The ring keeps names that fit it; a smaller buffer loses the name.
    if (strlen(name) < static_cast<size_t>(size)) {
      strcpy(buffer, name);
      taken = 1;
    } else {
      taken = -1;
    }
    g_first = (g_first + 1) % kSlots;
    --g_count;
  }
  publish();
  return taken;
}
