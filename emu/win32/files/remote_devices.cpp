// The devices whose file systems other machines change, by file-system type,
// kept per device so that asking again costs a short scan and no call.
#include "emu/win32/files/remote_devices_internal.h"

#include <stdint.h>
#include <sys/statfs.h>

#include <atomic>
#include <mutex>

#include "emu/win32/core/sys_seam.h"

namespace {

// Network, cluster and user-space file systems: the server or another
// client changes the files, and the local kernel hears of it only when it
// asks. Every other type is local.
constexpr uint32_t kRemoteTypes[] = {
    0x6969u,      // NFS
    0x517Bu,      // SMB
    0xFF534D42u,  // CIFS
    0xFE534D42u,  // SMB2
    0x65735546u,  // FUSE
    0x01021997u,  // 9P
    0x5346414Fu,  // AFS
    0x6B414653u,  // kAFS
    0x00C36400u,  // Ceph
    0x73757245u,  // Coda
    0x564Cu,      // NCP
    0x7461636Fu,  // OCFS2
    0x01161970u,  // GFS2
    0x0BD00BD0u,  // Lustre
    0x47504653u,  // GPFS
    0x20030528u,  // PVFS2
};

bool type_is_remote(uint32_t type) {
  for (uint32_t remote : kRemoteTypes)
    if (type == remote) return true;
  return false;
}

// What is known of one device. Slots are filled in order under the lock and
// published by the count; readers scan without it.
enum : uint8_t { kTypeKnown = 1, kTypeRemote = 2, kDeclaredRemote = 4 };
struct Slot {
  std::atomic<dev_t> dev{0};
  std::atomic<uint8_t> state{0};
};

constexpr size_t kSlots = 64;  // past this many devices, each question reads the type
Slot g_slots[kSlots];
std::atomic<size_t> g_used{0};
std::mutex g_lock;

Slot* find(dev_t dev) {
  const size_t used = g_used.load(std::memory_order_acquire);
  for (size_t i = 0; i < used; ++i)
    if (g_slots[i].dev.load(std::memory_order_relaxed) == dev) return &g_slots[i];
  return nullptr;
}

// The slot of dev, made when missing; null when every slot is taken. Called
// with the lock held.
Slot* find_or_add(dev_t dev) {
  Slot* s = find(dev);
  if (s != nullptr) return s;
  const size_t used = g_used.load(std::memory_order_relaxed);
  if (used == kSlots) return nullptr;
  g_slots[used].dev.store(dev, std::memory_order_relaxed);
  g_slots[used].state.store(0, std::memory_order_relaxed);
  g_used.store(used + 1, std::memory_order_release);
  return &g_slots[used];
}

}  // namespace

extern "C" BOOL emu_device_is_remote(dev_t dev, const char* path) {
  if (const Slot* s = find(dev)) {
    const uint8_t state = s->state.load(std::memory_order_acquire);
    if (state & kDeclaredRemote) return TRUE;
    if (state & kTypeKnown) return (state & kTypeRemote) ? TRUE : FALSE;
  }
  struct statfs fs;
  // A type that cannot be read is not trusted, and is asked again next time.
  if (emu_sys_statfs(path, &fs) != 0) return TRUE;
  const bool remote = type_is_remote(static_cast<uint32_t>(fs.f_type));
  std::lock_guard<std::mutex> hold(g_lock);
  if (Slot* s = find_or_add(dev)) s->state.fetch_or(kTypeKnown | (remote ? kTypeRemote : 0), std::memory_order_release);
  return remote ? TRUE : FALSE;
}

extern "C" void emu_declare_remote_device(dev_t dev, BOOL remote) {
  std::lock_guard<std::mutex> hold(g_lock);
  Slot* s = find_or_add(dev);
  if (s == nullptr) return;
  if (remote)
    s->state.fetch_or(kDeclaredRemote, std::memory_order_release);
  else
    s->state.fetch_and(static_cast<uint8_t>(~kDeclaredRemote), std::memory_order_release);
}
