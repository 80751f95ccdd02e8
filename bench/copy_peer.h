// The copies and the removal that the copy benchmarks time ours against,
// done in this process (a program started per copy would time its start
// too): one file as `cp` copies it to a new name, a tree as `cp -r` does,
// and a tree removed as `rm -r` removes it.
#pragma once
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace copy_peer {

// Copies from to the new file to (exclusive create, the source's mode)
// through a buffer of 128 KiB: open, fstat, read, write, close.
inline bool copy_file(const std::string& from, const std::string& to) {
  static char buffer[128 * 1024];
  struct stat st;
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out =
      fstat(in, &st) == 0 ? open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777) : -1;
  ssize_t got = 0;
  while (out >= 0 && (got = read(in, buffer, sizeof buffer)) > 0)
    if (write(out, buffer, (size_t)got) != got) got = -1;
  close(in);
  return out >= 0 && close(out) == 0 && got == 0;
}

// What `cp -r from to` does for a tree of folders and regular files: the
// folders made with the source's mode, the files copied as copy_file does.
inline bool cp_r(const std::string& from, const std::string& to) {
  struct stat st;
  if (stat(from.c_str(), &st) != 0 || mkdir(to.c_str(), st.st_mode & 07777) != 0) return false;
  DIR* d = opendir(from.c_str());
  if (d == nullptr) return false;
  bool ok = true;
  while (const dirent* e = readdir(d)) {
    if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0'))) continue;
    const std::string src = from + "/" + e->d_name, dst = to + "/" + e->d_name;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    ok = (S_ISDIR(st.st_mode) ? cp_r(src, dst) : copy_file(src, dst)) && ok;
  }
  closedir(d);
  return ok;
}

// What `rm -r path` does for a tree of folders and regular files: each
// folder listed through its descriptor, its entries removed relative to
// it, then the folder itself.
inline bool rm_r_at(int parent, const char* name) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (d == nullptr) {
    if (fd >= 0) close(fd);
    return false;
  }
  bool ok = true;
  while (const dirent* e = readdir(d)) {
    if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0'))) continue;
    const bool folder = e->d_type == DT_DIR;
    ok = (folder ? rm_r_at(dirfd(d), e->d_name) : unlinkat(dirfd(d), e->d_name, 0) == 0) && ok;
  }
  closedir(d);
  return unlinkat(parent, name, AT_REMOVEDIR) == 0 && ok;
}

inline bool rm_r(const std::string& path) { return rm_r_at(AT_FDCWD, path.c_str()); }

}  // namespace copy_peer
