// File attributes and times from what the disk keeps: the mode bits, the
// name, an extended attribute for HIDDEN and SYSTEM, and the time stamps.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/reparse.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/files/walk_folder.h"

namespace {

constexpr const char* kAttributeName = "user.emu.attributes";
constexpr DWORD kStoredBits = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDifference = 11644473600;

// getxattrat (Linux 6.13): the attribute of a name relative to an open
// directory, without a walk of the whole path. Its number is the same on
// every architecture; the C library has no wrapper yet.
#ifdef __NR_getxattrat
constexpr long kGetxattrat = __NR_getxattrat;
#else
constexpr long kGetxattrat = 464;
#endif
struct XattrArgs {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};
std::atomic<bool> g_no_getxattrat{false};

// The stored bits from getxattr's answer.
int stored_from(ssize_t n, char* text, DWORD* attributes) {
  if (n < 0) return errno == ENODATA ? 0 : errno;
  text[n] = '\0';
  *attributes = static_cast<DWORD>(strtoul(text, nullptr, 10)) & kStoredBits;
  return 0;
}

}  // namespace

extern "C" DWORD emu_stored_attributes(const char* linux_path) {
  DWORD attributes = 0;
  // An entry of a folder a walk holds is read there, as its status is.
  char name[NAME_MAX + 1];
  const int dir = emu_walk_folder_of(linux_path, name);
  if (dir >= 0)
    emu_stored_attributes_read_at(dir, name, linux_path, &attributes);
  else if (dir == EMU_WALK_FOLDER_NOT_HELD)
    emu_stored_attributes_read(linux_path, &attributes);
  return attributes;
}

extern "C" int emu_stored_attributes_read(const char* linux_path, DWORD* attributes) {
  *attributes = 0;
  char text[16];
  return stored_from(getxattr(linux_path, kAttributeName, text, sizeof text - 1), text, attributes);
}

extern "C" DWORD emu_stored_attributes_fd(int fd) {
  DWORD attributes = 0;
  char text[16];
  stored_from(fgetxattr(fd, kAttributeName, text, sizeof text - 1), text, &attributes);
  return attributes;
}

extern "C" int emu_stored_attributes_read_at(int dir_fd, const char* name, const char* linux_path, DWORD* attributes) {
  *attributes = 0;
  char text[16];
  if (!g_no_getxattrat.load(std::memory_order_relaxed)) {
    XattrArgs args{reinterpret_cast<uintptr_t>(text), sizeof text - 1, 0};
    const long n = syscall(kGetxattrat, dir_fd, name, 0, kAttributeName, &args, sizeof args);
    // A kernel without the call, or a filter that refuses it: the path.
    if (n >= 0 || (errno != ENOSYS && errno != EPERM)) return stored_from(n, text, attributes);
    if (errno == ENOSYS) g_no_getxattrat.store(true, std::memory_order_relaxed);
  }
  // Else through the directory's /proc name, which is the open directory
  // itself, not its name.
  char through[PATH_MAX];
  const int n = snprintf(through, sizeof through, "/proc/self/fd/%d/%s", dir_fd, name);
  const char* path = n > 0 && static_cast<size_t>(n) < sizeof through ? through : linux_path;
  return stored_from(getxattr(path, kAttributeName, text, sizeof text - 1), text, attributes);
}

extern "C" int emu_stored_attributes_set(const char* linux_path, DWORD attributes) {
  attributes &= kStoredBits;
  if (attributes == 0) {
    if (emu_sys_removexattr(linux_path, kAttributeName) == 0 || errno == ENODATA || errno == ENOTSUP) return 0;
    return errno;
  }
  char text[16];
  const int n = snprintf(text, sizeof text, "%u", attributes);
  return emu_sys_setxattr(linux_path, kAttributeName, text, static_cast<size_t>(n), 0) == 0 ? 0 : errno;
}

extern "C" int emu_stored_attributes_fset(int fd, DWORD attributes) {
  attributes &= kStoredBits;
  if (attributes == 0) return 0;
  char text[16];
  const int n = snprintf(text, sizeof text, "%u", attributes);
  return emu_sys_fsetxattr(fd, kAttributeName, text, static_cast<size_t>(n), 0) == 0 ? 0 : errno;
}

extern "C" DWORD emu_attributes_of(const char* linux_path, const struct stat* st, BOOL is_root) {
  return emu_attributes_with(linux_path, st, is_root, emu_stored_attributes(linux_path));
}

extern "C" DWORD emu_attributes_with(const char* linux_path, const struct stat* st, BOOL is_root, DWORD stored) {
  DWORD attributes = stored;
  if (S_ISDIR(st->st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if ((st->st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  const char* base = strrchr(linux_path, '/');
  if (!is_root && base != nullptr && base[1] == '.') attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

extern "C" DWORD emu_link_attributes(DWORD target_attributes) {
  return (target_attributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_REPARSE_POINT;
}

extern "C" BOOL emu_mode_allows(const struct stat* st, BOOL read, BOOL write) {
  // Access the mode grants to owner, group and others alike is granted
  // whoever asks, without asking who that is.
  constexpr mode_t kAllRead = S_IRUSR | S_IRGRP | S_IROTH, kAllWrite = S_IWUSR | S_IWGRP | S_IWOTH;
  if ((!read || (st->st_mode & kAllRead) == kAllRead) && (!write || (st->st_mode & kAllWrite) == kAllWrite))
    return TRUE;
  mode_t r = S_IROTH, w = S_IWOTH;
  if (st->st_uid == geteuid()) {
    r = S_IRUSR;
    w = S_IWUSR;
  } else if (st->st_gid == getegid() || group_member(st->st_gid)) {
    r = S_IRGRP;
    w = S_IWGRP;
  }
  return (!read || (st->st_mode & r) != 0) && (!write || (st->st_mode & w) != 0);
}

extern "C" uint64_t emu_filetime_of(const struct timespec* t) {
  const int64_t ticks = (static_cast<int64_t>(t->tv_sec) + kEpochDifference) * 10000000 + t->tv_nsec / 100;
  return ticks > 0 ? static_cast<uint64_t>(ticks) : 0;
}

extern "C" struct timespec emu_timespec_of(uint64_t filetime) {
  // FILETIME counts are below 2^63, so the signed arithmetic holds.
  const int64_t ticks = static_cast<int64_t>(filetime & 0x7FFFFFFFFFFFFFFFull);
  struct timespec t;
  t.tv_sec = static_cast<time_t>(ticks / 10000000 - kEpochDifference);
  t.tv_nsec = static_cast<decltype(t.tv_nsec)>((ticks % 10000000) * 100);
  return t;
}

extern "C" void emu_filetime_put(uint64_t filetime, FILETIME* out) {
  out->dwLowDateTime = static_cast<DWORD>(filetime);
  out->dwHighDateTime = static_cast<DWORD>(filetime >> 32);
}

extern "C" uint64_t emu_filetime_get(const FILETIME* in) {
  return static_cast<uint64_t>(in->dwHighDateTime) << 32 | in->dwLowDateTime;
}

extern "C" struct timespec emu_file_creation(int dirfd, const char* path, const struct stat* st) {
  struct statx sx;
  const int flags = path[0] == '\0' ? AT_EMPTY_PATH : 0;
  if (statx(dirfd, path, flags, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0)
    return timespec{sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec};
  return st->st_ctim;
}

extern "C" void emu_file_times(int dirfd, const char* path, const struct stat* st, uint64_t* creation, uint64_t* access,
                               uint64_t* write) {
  const struct timespec birth = emu_file_creation(dirfd, path, st);
  *creation = emu_filetime_of(&birth);
  *access = emu_filetime_of(&st->st_atim);
  *write = emu_filetime_of(&st->st_mtim);
}
