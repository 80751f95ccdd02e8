// Share modes: the files open through CreateFile with their access and
// share mode, so that an open the others' share modes forbid is refused.
#include <mutex>
#include <new>

#include "emu/win32/files/fd_handle.h"
#include "emu/win32/files/files.h"

namespace {

// Keeps a process-wide list of opens, keyed by device and inode, and tests a wanted open against
// it. Checking adds nothing and acquiring checks nothing, so a caller holds the share lock across
// both to make them one step. The mutex is recursive, which lets those calls lock it again on that
// thread.
struct Share_Entry {
  unsigned long long device;
  unsigned long long inode;
  bool read;
  bool write;
  DWORD share;
  Share_Entry* next;
};

std::recursive_mutex share_mutex;
Share_Entry* open_files = nullptr;

}  // namespace

extern "C" void emu_share_lock(void) { share_mutex.lock(); }
extern "C" void emu_share_unlock(void) { share_mutex.unlock(); }

extern "C" DWORD emu_share_check(unsigned long long device, unsigned long long inode, int read, int write,
                                 DWORD share) {
  if (!read && !write) return ERROR_SUCCESS;
  std::lock_guard<std::recursive_mutex> lock(share_mutex);
  for (const Share_Entry* e = open_files; e != nullptr; e = e->next) {
    if (e->device != device || e->inode != inode) continue;
    // Tested both ways: an entry reading with FILE_SHARE_READ admits a new reader, but if that
    // reader's share is 0, the third test refuses it.
    const bool forbidden = (read && (e->share & FILE_SHARE_READ) == 0) ||
                           (write && (e->share & FILE_SHARE_WRITE) == 0) ||
                           (e->read && (share & FILE_SHARE_READ) == 0) || (e->write && (share & FILE_SHARE_WRITE) == 0);
    if (forbidden) return ERROR_SHARING_VIOLATION;
  }
  return ERROR_SUCCESS;
}

extern "C" void* emu_share_acquire(unsigned long long device, unsigned long long inode, int read, int write,
                                   DWORD share) {
  if (!read && !write) return nullptr;
  Share_Entry* e = new (std::nothrow) Share_Entry{device, inode, read != 0, write != 0, share, nullptr};
  if (e == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(share_mutex);
  e->next = open_files;
  open_files = e;
  return e;
}

extern "C" void emu_share_release(void* entry) {
  if (entry == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(share_mutex);
  // Walks the links themselves, so the head needs no special case: in A, B, C, removing B points
  // A's next at C.
  for (Share_Entry** at = &open_files; *at != nullptr; at = &(*at)->next) {
    if (*at == entry) {
      *at = (*at)->next;
      break;
    }
  }
  delete static_cast<Share_Entry*>(entry);
}
