// The table of volume records, each one word of facts, valid for one state
// of the mount table. Slots are filled under a lock; readers scan without.
// Nothing here goes through the seam: what a volume is, is no file work,
// and a test's count of calls stays that of the work.
#include "emu/win32/core/volume_facts.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/sysmacros.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

// A record's word: the type in the high half, the rest below.
constexpr uint64_t kRefusalMask = 0xFFu;
constexpr int kCaseShift = 8;
constexpr uint64_t kCaseMask = 3u << kCaseShift;
constexpr uint64_t kTypeKnown = 1u << 11;
constexpr int kTypeShift = 32;

constexpr int kSlots = 64;

// epoch 0: a slot being filled or free.
struct Slot {
  std::atomic<uint64_t> epoch{0};
  std::atomic<dev_t> dev{0};
  std::atomic<uint64_t> facts{0};
};

Slot g_slots[kSlots];
std::atomic<int> g_used{0};
std::mutex g_adding;
std::atomic<uint64_t> g_epoch{1};
std::atomic<unsigned> g_refusals_anywhere{0};

// What a test declared of a volume (the type it is taken for, that it is
// remote) holds until the test takes it back, whatever the mount table
// does meanwhile: another program's mount must not end a test's premise.
constexpr int kDeclarations = 16;

struct Declaration {
  std::atomic<dev_t> dev{0};
  std::atomic<uint32_t> type{0};
  std::atomic<int> remote{0};
};

Declaration g_declarations[kDeclarations];
std::atomic<int> g_declared{0};
std::mutex g_declaring;

const Declaration* declared(dev_t dev) {
  const int n = g_declared.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i)
    if (g_declarations[i].dev.load(std::memory_order_relaxed) == dev) return &g_declarations[i];
  return nullptr;
}

// dev's declaration, made where missing in a slot taken back or a new one;
// null when every slot holds one.
Declaration* declare(dev_t dev) {
  const std::lock_guard<std::mutex> hold(g_declaring);
  const int n = g_declared.load(std::memory_order_relaxed);
  Declaration* free_slot = nullptr;
  for (int i = 0; i < n; ++i) {
    Declaration& d = g_declarations[i];
    if (d.dev.load(std::memory_order_relaxed) == dev) return &d;
    if (free_slot == nullptr && d.type.load(std::memory_order_relaxed) == 0 &&
        d.remote.load(std::memory_order_relaxed) == 0)
      free_slot = &d;
  }
  if (free_slot == nullptr && n == kDeclarations) return nullptr;
  if (free_slot == nullptr) free_slot = &g_declarations[n];
  free_slot->dev.store(dev, std::memory_order_relaxed);
  if (free_slot == &g_declarations[n]) g_declared.store(n + 1, std::memory_order_release);
  return free_slot;
}

// /proc/self/mountinfo, open from the program's start (or the first
// question, should one come first), before anything is learned: from then
// on poll() reports each change of the mount table once. -2 before it is
// opened, -1 where it cannot be. Close-on-exec; a child that forks without
// exec shares it, and one of the two hears of a change.
std::atomic<int> g_mount_table{-2};

int mount_table() {
  int fd = g_mount_table.load(std::memory_order_acquire);
  if (fd != -2) return fd;
  const int opened = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (g_mount_table.compare_exchange_strong(fd, opened, std::memory_order_acq_rel)) return opened;
  if (opened >= 0) close(opened);
  return fd;
}

[[maybe_unused]] const int g_opened_at_start = mount_table();

// The state of the mount table the records hold for, looked at anew; a
// change drops them.
uint64_t current_epoch() {
  const int fd = mount_table();
  if (fd >= 0) {
    struct pollfd p = {fd, POLLPRI, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR)) != 0) {
      g_epoch.fetch_add(1, std::memory_order_acq_rel);
      g_refusals_anywhere.store(0, std::memory_order_relaxed);
    }
  }
  return g_epoch.load(std::memory_order_acquire);
}

Slot* find(dev_t dev, uint64_t epoch) {
  const int used = g_used.load(std::memory_order_acquire);
  for (int i = 0; i < used; ++i)
    if (g_slots[i].epoch.load(std::memory_order_acquire) == epoch &&
        g_slots[i].dev.load(std::memory_order_relaxed) == dev)
      return &g_slots[i];
  return nullptr;
}

// The record of dev, made when missing (in a slot of an earlier mount
// table, else a new one); null when every slot is taken.
Slot* find_or_add(dev_t dev) {
  const uint64_t epoch = current_epoch();
  if (Slot* slot = find(dev, epoch)) return slot;
  const std::lock_guard<std::mutex> hold(g_adding);
  if (Slot* slot = find(dev, epoch)) return slot;
  const int used = g_used.load(std::memory_order_relaxed);
  Slot* slot = nullptr;
  for (int i = 0; i < used && slot == nullptr; ++i)
    if (g_slots[i].epoch.load(std::memory_order_relaxed) != epoch) slot = &g_slots[i];
  if (slot == nullptr && used == kSlots) return nullptr;
  if (slot == nullptr) slot = &g_slots[used];
  slot->epoch.store(0, std::memory_order_relaxed);
  slot->dev.store(dev, std::memory_order_relaxed);
  slot->facts.store(0, std::memory_order_relaxed);
  slot->epoch.store(epoch, std::memory_order_release);
  if (slot == &g_slots[used]) g_used.store(used + 1, std::memory_order_release);
  return slot;
}

uint64_t facts_of(dev_t dev) {
  const Slot* slot = find(dev, g_epoch.load(std::memory_order_acquire));
  return slot != nullptr ? slot->facts.load(std::memory_order_acquire) : 0;
}

// Replaces the bits of mask in dev's record by value.
void set_facts(dev_t dev, uint64_t mask, uint64_t value) {
  Slot* slot = find_or_add(dev);
  if (slot == nullptr) return;
  uint64_t old = slot->facts.load(std::memory_order_relaxed);
  while (!slot->facts.compare_exchange_weak(old, (old & ~mask) | (value & mask), std::memory_order_acq_rel)) {
  }
}

// The mount point of a mount of dev, read from the mount table (its names
// escape a space, tab, newline and backslash as \ooo); false when none is
// listed (a btrfs sub-volume has a number of its own).
bool mount_point_of(dev_t dev, std::string* out) {
  FILE* table = fopen("/proc/self/mountinfo", "re");
  if (table == nullptr) return false;
  char* line = nullptr;
  size_t size = 0;
  bool found = false;
  while (!found && getline(&line, &size, table) > 0) {
    unsigned major = 0, minor = 0;
    int at = 0;
    if (sscanf(line, "%*u %*u %u:%u %*s %n", &major, &minor, &at) != 2 || at == 0) continue;
    if (makedev(major, minor) != dev) continue;
    out->clear();
    for (const char* c = line + at; *c != ' ' && *c != '\n' && *c != '\0'; ++c) {
      if (c[0] == '\\' && c[1] >= '0' && c[1] <= '3' && c[2] >= '0' && c[2] <= '7' && c[3] >= '0' && c[3] <= '7') {
        *out += static_cast<char>((c[1] - '0') * 64 + (c[2] - '0') * 8 + (c[3] - '0'));
        c += 3;
      } else {
        *out += *c;
      }
    }
    found = true;
  }
  free(line);
  fclose(table);
  return found;
}

}  // namespace

// A look at the mount table stands for the moments after it: what it
// found is used some time after any look, and a volume swapped meanwhile
// is met as one swapped right after the look. The names one call
// translates in turn, well within this time, share one look.
constexpr int64_t kLookHoldsNs = 50 * 1000;

extern "C" void emu_volume_notice_mounts(void) {
  thread_local int64_t looked_at = INT64_MIN;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int64_t ns = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  if (looked_at != INT64_MIN && ns - looked_at < kLookHoldsNs) return;
  looked_at = ns;
  current_epoch();
}

extern "C" int emu_volume_type(dev_t dev, const char* path, uint32_t* type) {
  const Declaration* d = declared(dev);
  if (d != nullptr && d->type.load(std::memory_order_relaxed) != 0) {
    *type = d->type.load(std::memory_order_relaxed);
    return 0;
  }
  const uint64_t facts = facts_of(dev);
  if (facts & kTypeKnown) {
    *type = static_cast<uint32_t>(facts >> kTypeShift);
    return 0;
  }
  std::string mount_point;
  if (path == nullptr && !mount_point_of(dev, &mount_point)) {
    errno = ENOENT;
    return -1;
  }
  struct statfs fs;
  if (statfs(path != nullptr ? path : mount_point.c_str(), &fs) != 0) return -1;
  *type = static_cast<uint32_t>(fs.f_type);
  set_facts(dev, kTypeKnown | (uint64_t{0xFFFFFFFFu} << kTypeShift),
            kTypeKnown | (static_cast<uint64_t>(*type) << kTypeShift));
  return 0;
}

extern "C" unsigned emu_volume_refusals(dev_t dev) { return static_cast<unsigned>(facts_of(dev) & kRefusalMask); }

extern "C" void emu_volume_add_refusals(dev_t dev, unsigned bits) {
  set_facts(dev, bits & kRefusalMask, bits & kRefusalMask);
  g_refusals_anywhere.fetch_or(bits, std::memory_order_relaxed);
}

// Without a look at the mount table: a refusal noted before it changed
// costs a caller one status read and a question that looks.
extern "C" unsigned emu_volume_refusals_anywhere(void) { return g_refusals_anywhere.load(std::memory_order_relaxed); }

extern "C" void emu_volume_forget_refusals(void) {
  const int used = g_used.load(std::memory_order_acquire);
  for (int i = 0; i < used; ++i) g_slots[i].facts.fetch_and(~kRefusalMask, std::memory_order_acq_rel);
  g_refusals_anywhere.store(0, std::memory_order_relaxed);
}

extern "C" int emu_volume_letter_case(dev_t dev) { return static_cast<int>((facts_of(dev) & kCaseMask) >> kCaseShift); }

extern "C" void emu_volume_set_letter_case(dev_t dev, int letter_case) {
  set_facts(dev, kCaseMask, static_cast<uint64_t>(letter_case) << kCaseShift);
}

extern "C" int emu_volume_declared_remote(dev_t dev) {
  const Declaration* d = declared(dev);
  return d != nullptr && d->remote.load(std::memory_order_relaxed) != 0;
}

extern "C" void emu_volume_declare_remote(dev_t dev, int remote) {
  if (Declaration* d = declare(dev)) d->remote.store(remote != 0 ? 1 : 0, std::memory_order_relaxed);
}

// What was learned of the volume under another type goes either way.
extern "C" void emu_volume_assume_type(dev_t dev, uint32_t type) {
  if (Declaration* d = declare(dev)) d->type.store(type, std::memory_order_relaxed);
  set_facts(dev, ~uint64_t{0}, 0);
}
