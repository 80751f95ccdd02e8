// Change notifications over inotify: one inotify descriptor per handle,
// signalled (readable) while events are queued.
#include "emu/win32/files/change_notify.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include "emu/win32/files/fileio.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/core/lasterror.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// Each group of filter bits adds its own events, so groups combine: 0x11 gives creation, deletion
// and moves plus IN_MODIFY and IN_CLOSE_WRITE. Other bits add nothing, and watch refuses a mask of
// 0.
uint32_t inotify_mask(DWORD filter) {
  uint32_t mask = 0;
  if (filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME))
    mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  if (filter & (FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY)) mask |= IN_ATTRIB;
  if (filter & (FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE)) mask |= IN_MODIFY | IN_CLOSE_WRITE;
  return mask;
}

// Watches the directories below path, as deep as they go.
void watch_below(int fd, const std::string& path, uint32_t mask) {
  DIR* dir = emu_sys_opendir(path.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = emu_sys_readdir(dir)) {
    // "." and ".." would send the walk round in circles. A symbolic link has another type than
    // DT_DIR, so links are not followed either.
    if (entry->d_type != DT_DIR || strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    const std::string below = path + "/" + entry->d_name;
    if (inotify_add_watch(fd, below.c_str(), mask | IN_ONLYDIR) >= 0) watch_below(fd, below, mask);
  }
  closedir(dir);
}

// The descriptor itself is stored in the handle's object pointer, so there is no memory to free,
// only the descriptor to close.
void close_watch(void* object) { close(static_cast<int>(reinterpret_cast<intptr_t>(object))); }

int watch_fd(HANDLE h) {
  void* object = emu_handle_object(h, EMU_HANDLE_CHANGE);
  return object != nullptr ? static_cast<int>(reinterpret_cast<intptr_t>(object)) : -1;
}

// Takes over path and frees it on every way out; a null path means the caller's error is to be
// reported.
HANDLE watch(char* path, DWORD error, BOOL subtree, DWORD filter) {
  if (path == nullptr) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  const uint32_t mask = inotify_mask(filter);
  if (mask == 0) {
    free(path);
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Without IN_NONBLOCK the draining read in FindNextChangeNotification would block once the queue
  // is empty.
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0 || inotify_add_watch(fd, path, mask | IN_ONLYDIR) < 0) {
    // Taken before close and free, which may change errno.
    const DWORD failure = emu_win32_error_from_errno(errno);
    if (fd >= 0) close(fd);
    free(path);
    SetLastError(failure);
    return INVALID_HANDLE_VALUE;
  }
  if (subtree) watch_below(fd, path, mask);
  free(path);
  // From here the handle owns the descriptor and close_watch closes it; only a failed allocation
  // leaves that to this function.
  HANDLE h = emu_handle_alloc(EMU_HANDLE_CHANGE, reinterpret_cast<void*>(static_cast<intptr_t>(fd)), close_watch);
  if (h == nullptr) {
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

}  // namespace

extern "C" HANDLE FindFirstChangeNotificationW(LPCWSTR name, BOOL subtree, DWORD filter) {
  // Stands when name is null, as the converter is then not called.
  DWORD error = ERROR_INVALID_PARAMETER;
  char* path = name != nullptr ? emu_path_to_linux_wdup(name, &error) : nullptr;
  return watch(path, error, subtree, filter);
}

extern "C" HANDLE FindFirstChangeNotificationA(LPCSTR name, BOOL subtree, DWORD filter) {
  DWORD error = ERROR_INVALID_PARAMETER;
  char* path = name != nullptr ? emu_path_to_linux_dup(name, &error) : nullptr;
  return watch(path, error, subtree, filter);
}

extern "C" BOOL FindNextChangeNotification(HANDLE h) {
  const int fd = watch_fd(h);
  if (fd < 0) return FALSE;
  char events[4096];
  // Reads until the queue is empty and read fails; the events' contents are dropped, and the
  // handle is no longer signalled.
  while (read(fd, events, sizeof events) > 0) {
  }
  return TRUE;
}

extern "C" BOOL FindCloseChangeNotification(HANDLE h) {
  // Keeps handles of another kind from being closed through this call.
  if (watch_fd(h) < 0) return FALSE;
  return CloseHandle(h);
}

extern "C" int emu_change_wait_fd(HANDLE h) { return watch_fd(h); }

extern "C" DWORD emu_change_wait(HANDLE h, DWORD milliseconds) {
  const int fd = watch_fd(h);
  if (fd < 0) return WAIT_FAILED;
  pollfd p = {fd, POLLIN, 0};
  // poll takes an int and waits without end on -1, so 0x80000000, too large for an int, waits like
  // INFINITE.
  const int timeout = milliseconds == INFINITE || milliseconds > 0x7FFFFFFFu ? -1 : static_cast<int>(milliseconds);
  int ready;
  do ready = poll(&p, 1, timeout);
  while (ready < 0 && errno == EINTR);
  if (ready < 0) {
    SetLastError(emu_win32_error_from_errno(errno));
    return WAIT_FAILED;
  }
  // The events stay queued, so the handle remains signalled until FindNextChangeNotification reads
  // them.
  return ready > 0 ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}
