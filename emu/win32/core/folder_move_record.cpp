// The record a folder move leaves beside both its names while it runs
// (move_folder_entries.h): ".<name>.emu_moving", the caller's own, mode
// 0600, locked by its live mover, holding "emu folder move\n", the
// source's full path and the target's, each ending in a newline. Its
// being there says the folder may stand split between the two names; the
// names say where to put it back.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>

#include "emu/win32/core/move_folder_entries.h"
#include "emu/win32/core/names.h"
#include "emu/win32/core/side_name.h"
#include "emu/win32/core/sys_seam.h"
#include "emu/win32/core/volume_facts.h"

struct emu_folder_move {
  int fd[2] = {-1, -1};
  std::string path[2];  // the source's and the target's
  std::string record[2];
};

namespace {

constexpr char kSuffix[] = ".emu_moving";
constexpr char kMagic[] = "emu folder move\n";
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The full path of name in the folder open as dir.
bool full_path(int dir, const char* name, std::string* out) {
  if (name[0] == '/') {
    *out = name;
    return true;
  }
  char link[64], buffer[PATH_MAX];
  if (dir == AT_FDCWD)
    snprintf(link, sizeof link, "/proc/self/cwd");
  else
    snprintf(link, sizeof link, "/proc/self/fd/%d", dir);
  const ssize_t n = readlink(link, buffer, sizeof buffer - 1);
  if (n <= 0 || buffer[0] != '/') return false;
  out->assign(buffer, static_cast<size_t>(n));
  if (*out != "/") *out += '/';
  *out += name;
  return true;
}

// Where the record of a move that names path goes.
std::string record_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  char side[NAME_MAX + 1];
  emu_side_name(path.c_str() + slash + 1, kSuffix, side);
  return path.substr(0, slash + 1) + side;
}

// A write lock on the whole of fd, never waited for: a live mover holds it.
bool lock(int fd) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// What a record open as fd holds: anyone else's could send the caller's
// entries anywhere, so only the caller's own, a regular file of one name
// with no bits for others, is read; one its dead mover left before it was
// whole (it is made before the first step of the move) is torn.
enum class Record { kUntrusted, kTorn, kWhole };

Record read_record(int fd, std::string* from, std::string* to) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1 ||
      (st.st_mode & 077) != 0)
    return Record::kUntrusted;
  if (st.st_size > 3 * PATH_MAX) return Record::kTorn;
  std::string text(static_cast<size_t>(st.st_size), '\0');
  if (pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) return Record::kUntrusted;
  const size_t magic = sizeof kMagic - 1;
  const size_t first = text.find('\n', magic);
  if (text.compare(0, magic, kMagic) != 0 || first == std::string::npos || text.back() != '\n') return Record::kTorn;
  *from = text.substr(magic, first - magic);
  *to = text.substr(first + 1, text.size() - first - 2);
  const bool whole = !from->empty() && from->front() == '/' && !to->empty() && to->front() == '/' &&
                     to->find('\n') == std::string::npos;
  return whole ? Record::kWhole : Record::kTorn;
}

// Removes the record at path when it is one of the same move, or torn.
void drop_other(const std::string& path, const std::string& from, const std::string& to) {
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  std::string a, b;
  const Record record = lock(fd) ? read_record(fd, &a, &b) : Record::kUntrusted;
  if (record == Record::kTorn || (record == Record::kWhole && a == from && b == to)) emu_sys_unlink(path.c_str());
  close(fd);
}

// Both names standing: every entry of the made folder goes back, then the
// made folder. 0 or an errno value.
int put_back(const std::string& from, const std::string& to) {
  const int source = open(from.c_str(), kFolderFlags);
  const int made = source < 0 ? -1 : open(to.c_str(), kFolderFlags);
  struct stat a, b;
  int err = made < 0 ? errno : 0;
  if (err == 0 && (fstat(source, &a) != 0 || fstat(made, &b) != 0)) err = errno;
  // Only the caller's own folders are merged.
  if (err == 0 && (a.st_uid != geteuid() || b.st_uid != geteuid())) err = EPERM;
  if (err == 0) err = emu_move_folder_entries_back(made, source);
  if (err == 0 && emu_sys_rmdir(to.c_str()) != 0) err = errno;
  if (source >= 0) close(source);
  if (made >= 0) close(made);
  return err;
}

// A name's characters folded as the volumes that find names in any case
// fold them.
std::u32string folded(const std::string& name) {
  std::u32string out;
  emu_fold_name(name.c_str(), [&out](uint32_t c) { out += static_cast<char32_t>(c); });
  return out;
}

// Whether the record found at path is the one a move of name leaves: at
// that name, or (on a volume that finds names in any case, st_dev) at any
// spelling of it, as a look-up by another spelling finds it.
bool record_named(const std::string& path, const std::string& name, dev_t dev) {
  const std::string own = record_of(name);
  return own == path || (emu_volume_letter_case(dev) == EMU_VOLUME_FOLDS_CASE && folded(own) == folded(path));
}

// Settles the record at path: 1 when an entry moved or went.
int settle_record(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  std::string from, to;
  int changed = 0;
  const Record record = lock(fd) ? read_record(fd, &from, &to) : Record::kUntrusted;
  if (record == Record::kTorn) emu_sys_unlink(path.c_str());
  struct stat at;
  const dev_t dev = fstat(fd, &at) == 0 ? at.st_dev : 0;
  // A record at another name than its own was put there by someone else.
  if (record == Record::kWhole && (record_named(path, from, dev) || record_named(path, to, dev))) {
    struct stat a, b;
    const bool both = lstat(from.c_str(), &a) == 0 && lstat(to.c_str(), &b) == 0;
    int err = 0;
    if (both && S_ISDIR(a.st_mode) && S_ISDIR(b.st_mode)) {
      changed = 1;
      err = put_back(from, to);
    } else if (both) {
      err = ENOTDIR;
    }
    if (err == 0) {
      drop_other(record_named(path, from, dev) ? record_of(to) : record_of(from), from, to);
      emu_sys_unlink(path.c_str());
    }
  }
  close(fd);
  return changed;
}

// Settles the record of path where there is one.
int settle_if_any(const std::string& path) {
  const std::string record = record_of(path);
  struct stat st;
  if (lstat(record.c_str(), &st) != 0) return 0;
  return settle_record(record);
}

}  // namespace

extern "C" int emu_folder_move_begin(int from_dir, const char* from, int to_dir, const char* to,
                                     emu_folder_move** out) {
  *out = nullptr;
  emu_folder_move* m = new (std::nothrow) emu_folder_move;
  if (m == nullptr) {
    errno = ENOMEM;
    return -1;
  }
  int err = 0;
  try {
    std::string* paths = m->path;
    if (!full_path(from_dir, from, &paths[0]) || !full_path(to_dir, to, &paths[1])) {
      err = errno != 0 ? errno : ENAMETOOLONG;
    } else if (paths[0].find('\n') != std::string::npos || paths[1].find('\n') != std::string::npos) {
      err = EINVAL;
    }
    const std::string text = err != 0 ? std::string() : kMagic + paths[0] + "\n" + paths[1] + "\n";
    for (int i = 0; err == 0 && i < 2; ++i) {
      m->record[i] = record_of(paths[i]);
      settle_if_any(paths[i]);
      m->fd[i] = emu_sys_open(m->record[i].c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (m->fd[i] < 0) {
        err = errno;
        m->record[i].clear();
      } else if (!lock(m->fd[i])) {
        err = errno;
      } else if (emu_sys_write(m->fd[i], text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        err = errno != 0 ? errno : EIO;
      } else if (emu_sys_fsync(m->fd[i]) != 0) {
        err = errno;
      }
    }
  } catch (...) {
    err = ENOMEM;
  }
  if (err != 0) {
    emu_folder_move_end(m, 0);
    errno = err;
    return -1;
  }
  *out = m;
  return 0;
}

extern "C" void emu_folder_move_end(emu_folder_move* m, int keep) {
  if (m == nullptr) return;
  // The record beside the name that no longer stands goes first: a kill
  // between the two leaves the one that a look-up of the standing name
  // finds.
  struct stat st;
  const int first = !m->path[0].empty() && lstat(m->path[0].c_str(), &st) != 0 ? 0 : 1;
  for (const int i : {first, 1 - first})
    if (!keep && !m->record[i].empty()) emu_sys_unlink(m->record[i].c_str());
  for (const int fd : m->fd)
    if (fd >= 0) emu_sys_close(fd);
  delete m;
}

extern "C" int emu_folder_move_settle_at(int dir, const char* name) {
  try {
    std::string path;
    return full_path(dir, name, &path) ? settle_if_any(path) : 0;
  } catch (...) {
    return 0;
  }
}

extern "C" int emu_folder_moves_settle(const char* linux_path) {
  int changed = 0;
  try {
    std::string path = linux_path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // The name itself, then each folder above it.
    while (path.size() > 1) {
      changed |= settle_if_any(path);
      const size_t slash = path.rfind('/');
      if (slash == std::string::npos || slash == 0) break;
      path.resize(slash);
    }
  } catch (...) {
  }
  return changed;
}
