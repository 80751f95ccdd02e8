// A replace's path opened so that every link on it is one no other user
// could have put there (trusted_links_internal.h).
#include "emu/win32/files/trusted_links_internal.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "emu/win32/core/sys_seam.h"

namespace {

constexpr int kFolder = O_DIRECTORY | O_CLOEXEC;

int open_following_no_link(const char* path, int flags) {
  struct open_how how = {};
  how.flags = static_cast<uint64_t>(flags);
  how.resolve = RESOLVE_NO_SYMLINKS;
  return emu_sys_openat2(AT_FDCWD, path, &how, sizeof how);
}

int closed_with(int fd, int err) {
  if (fd >= 0) emu_sys_close(fd);
  errno = err;
  return -1;
}

// The entry name of the folder held as at, itself (a link not followed),
// as a place, with its status. -1 with errno.
int open_entry(int at, const char* name, struct stat* st) {
  const int fd = emu_sys_openat(at, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || emu_sys_fstat(fd, st) == 0) return fd;
  return closed_with(fd, errno);
}

// The folder at path as a place, reached one name at a time, each from
// the descriptor of the folder before it, as the kernel's own lookup goes:
// a link met there is read (emu_trusted_link_text) and its text takes its
// name's place in what is left of the path. -1 with errno.
int walk(const char* path, int* links) {
  std::string left;
  try {
    left = path;
  } catch (...) {
    errno = ENOMEM;
    return -1;
  }
  int at = emu_sys_open(path[0] == '/' ? "/" : ".", O_PATH | kFolder);
  size_t from = 0;
  while (at >= 0) {
    from = left.find_first_not_of('/', from);
    if (from == std::string::npos) return at;
    const size_t end = std::min(left.find('/', from), left.size());
    if (end - from > NAME_MAX) return closed_with(at, ENAMETOOLONG);
    char name[NAME_MAX + 1];
    memcpy(name, left.data() + from, end - from);
    name[end - from] = '\0';
    from = end;
    if (strcmp(name, ".") == 0) continue;
    struct stat st;
    const int entry = open_entry(at, name, &st);
    if (entry < 0) return closed_with(at, errno);
    if (S_ISDIR(st.st_mode)) {
      emu_sys_close(at);
      at = entry;
      continue;
    }
    char text[PATH_MAX];
    ssize_t n = -1;
    if (!S_ISLNK(st.st_mode))
      errno = ENOTDIR;
    else if (++*links > EMU_LINKS_MAX)
      errno = ELOOP;
    else
      n = emu_trusted_link_text(at, entry, &st, text, sizeof text);
    const int err = errno;
    emu_sys_close(entry);
    if (n < 0) return closed_with(at, err);
    try {
      left.replace(0, end, text, static_cast<size_t>(n));
    } catch (...) {
      return closed_with(at, ENOMEM);
    }
    from = 0;
    if (text[0] == '/') {
      emu_sys_close(at);
      at = emu_sys_open("/", O_PATH | kFolder);
    }
  }
  return -1;
}

}  // namespace

extern "C" ssize_t emu_trusted_link_text(int folder, int link, const struct stat* st, char* text, size_t size) {
  struct stat place;
  if (emu_sys_fstat(folder, &place) != 0) return -1;
  if ((place.st_mode & (S_IWGRP | S_IWOTH)) != 0 && st->st_uid != geteuid() && st->st_uid != place.st_uid) {
    errno = EACCES;
    return -1;
  }
  const ssize_t n = emu_sys_readlinkat(link, "", text, size - 1);
  if (n < 0) return -1;
  if (n == 0) {
    errno = ENOENT;
    return -1;
  }
  text[n] = '\0';
  return n;
}

extern "C" int emu_open_folder_trusting_links(const char* path, int* readable, int* links) {
  int fd = open_following_no_link(path, O_RDONLY | kFolder);
  *readable = fd >= 0;
  if (fd < 0 && errno == EACCES) fd = open_following_no_link(path, O_PATH | kFolder);
  // A kernel without openat2, or a filter that refuses it, has the path
  // walked too.
  if (fd >= 0 || (errno != ELOOP && errno != ENOSYS && errno != EPERM)) return fd;
  const int place = walk(path, links);
  if (place < 0) return -1;
  fd = emu_sys_openat(place, ".", O_RDONLY | kFolder);
  *readable = fd >= 0;
  if (fd >= 0) emu_sys_close(place);
  return fd >= 0 ? fd : errno == EACCES ? place : closed_with(place, errno);
}
