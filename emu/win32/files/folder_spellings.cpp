// The case-free lookup of names in folders, with the names of large folders
// kept and kept current through inotify.
#include "emu/win32/files/folder_spellings.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "emu/win32/files/path_state.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/remote_devices_internal.h"
#include "emu/win32/core/utf.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// At most this many folders are kept; past it the oldest goes.
constexpr size_t kMaxFolders = 256;
constexpr uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// The folded text of a name, as emu_name_compare_nocase compares it: two
// names are equal ignoring case exactly when their keys are equal.
std::u32string fold_key(const char* name) {
  std::u32string key;
  emu_fold_name(name, [&key](uint32_t c) { key.push_back(static_cast<char32_t>(c)); });
  return key;
}

struct Folder {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  int wd = -1;
  uint64_t age = 0;
  // Folded name -> every spelling of it in the folder.
  std::unordered_map<std::u32string, std::vector<std::string>> names;

  void add(const char* name) {
    std::vector<std::string>& spellings = names[fold_key(name)];
    for (const std::string& s : spellings)
      if (s == name) return;
    spellings.emplace_back(name);
  }
  void remove(const char* name) {
    auto it = names.find(fold_key(name));
    if (it == names.end()) return;
    std::vector<std::string>& spellings = it->second;
    for (size_t i = 0; i < spellings.size(); ++i)
      if (spellings[i] == name) {
        spellings.erase(spellings.begin() + static_cast<ptrdiff_t>(i));
        break;
      }
    if (spellings.empty()) names.erase(it);
  }
  // Whether name stands in the folder now.
  bool has_entry(const char* name) const {
    char full[PATH_MAX];
    struct stat st;
    return snprintf(full, sizeof full, "%s/%s", path.c_str(), name) < static_cast<int>(sizeof full) &&
           lstat(full, &st) == 0;
  }
  // The smallest spelling of name by byte order, or null.
  const std::string* find(const char* name) const {
    auto it = names.find(fold_key(name));
    if (it == names.end()) return nullptr;
    const std::string* best = nullptr;
    for (const std::string& s : it->second)
      if (best == nullptr || strcmp(s.c_str(), best->c_str()) < 0) best = &s;
    return best;
  }
};

struct Cache {
  pthread_mutex_t mu = PTHREAD_MUTEX_INITIALIZER;
  int fd = -1;
  // No inotify to be had, or a child made by fork that shares its parent's.
  bool off = false;
  uint64_t clock = 0;
  std::unordered_map<std::string, Folder*> by_path;
  std::unordered_map<int, Folder*> by_wd;
  // The small folder read last: read again next, it is kept.
  std::string last_read;

  void forget(Folder* f, bool watch_gone) {
    if (!watch_gone && fd >= 0) inotify_rm_watch(fd, f->wd);
    by_wd.erase(f->wd);
    by_path.erase(f->path);
    delete f;
  }
  void forget_all() {
    while (!by_path.empty()) forget(by_path.begin()->second, false);
  }

  // Applies the queued changes to the kept names.
  void catch_up() {
    if (fd < 0) return;
    alignas(struct inotify_event) char buffer[16 * 1024];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);  // the watch queue, no file
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      // A read takes every whole event that fits: a short one emptied the
      // queue, and asking again would only hear EAGAIN.
      const bool drained = static_cast<size_t>(got) <= sizeof buffer - (sizeof(struct inotify_event) + NAME_MAX + 1);
      for (ssize_t at = 0; at < got;) {
        const struct inotify_event* e = reinterpret_cast<const struct inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + e->len);
        if (e->mask & IN_Q_OVERFLOW) {
          forget_all();
          continue;
        }
        auto it = by_wd.find(e->wd);
        if (it == by_wd.end()) continue;
        Folder* f = it->second;
        if (e->mask & IN_IGNORED)
          forget(f, true);
        else if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT))
          forget(f, false);
        else if (e->len == 0)
          continue;
        else if (e->mask & (IN_CREATE | IN_MOVED_TO))
          f->add(e->name);
        else if (e->mask & IN_DELETE)
          f->remove(e->name);
        else if ((e->mask & IN_MOVED_FROM) && !f->has_entry(e->name))
          // Two names exchanged are each moved from and to: the name
          // moved from last may stand again.
          f->remove(e->name);
      }
      if (drained) return;
    }
  }

  // Starts keeping the folder at path; null when it cannot be watched or
  // read.
  Folder* keep(const char* path) {
    if (off) return nullptr;
    if (fd < 0) {
      fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      if (fd < 0) {
        off = true;
        return nullptr;
      }
    }
    if (by_path.size() >= kMaxFolders) {
      Folder* oldest = nullptr;
      for (auto& [p, f] : by_path)
        if (oldest == nullptr || f->age < oldest->age) oldest = f;
      forget(oldest, false);
    }
    // The watch first, so that a change made while the folder is read is
    // queued and applied afterwards.
    const int wd = inotify_add_watch(fd, path, kWatchMask);
    if (wd < 0) return nullptr;
    // Another path to the same folder shares its watch: that one goes.
    auto same = by_wd.find(wd);
    if (same != by_wd.end()) forget(same->second, true);
    Folder* f = new Folder;
    f->path = path;
    f->wd = wd;
    DIR* d = emu_sys_opendir(path);
    struct stat st;
    if (d == nullptr || fstat(dirfd(d), &st) != 0) {
      if (d != nullptr) closedir(d);
      inotify_rm_watch(fd, wd);
      delete f;
      return nullptr;
    }
    // Another machine's changes to a network folder reach no watch here.
    if (emu_device_is_remote(st.st_dev, path)) {
      closedir(d);
      inotify_rm_watch(fd, wd);
      delete f;
      return nullptr;
    }
    f->dev = st.st_dev;
    f->ino = st.st_ino;
    // A read that breaks off must not be kept as the folder's names.
    struct dirent* e;
    for (errno = 0; (e = emu_sys_readdir(d)) != nullptr; errno = 0) f->add(e->d_name);
    const bool whole = errno == 0;
    closedir(d);
    if (!whole) {
      inotify_rm_watch(fd, wd);
      delete f;
      return nullptr;
    }
    by_path[f->path] = f;
    by_wd[wd] = f;
    return f;
  }
};

// The cache lives in static storage and is never destroyed: other threads
// may still look names up at exit. What it holds goes at exit, or when the
// module holding this layer unloads (see CacheRelease).
alignas(Cache) unsigned char g_cache_storage[sizeof(Cache)];
bool g_cache_made = false;

Cache& cache() {
  static Cache* const c = [] {
    Cache* made = new (g_cache_storage) Cache;
    g_cache_made = true;
    pthread_atfork([] { pthread_mutex_lock(&cache().mu); }, [] { pthread_mutex_unlock(&cache().mu); },
                   [] {
                     // The inotify queue is shared with the parent, which
                     // takes the changes off it.
                     Cache& own = cache();
                     own.off = true;
                     own.fd = -1;
                     for (auto& kept : own.by_path) delete kept.second;
                     own.by_path.clear();
                     own.by_wd.clear();
                     pthread_mutex_unlock(&own.mu);
                   });
    return made;
  }();
  return *c;
}

// Frees the kept folders and closes the watch at exit or unload; lookups
// after that read folders afresh and keep nothing.
struct CacheRelease {
  ~CacheRelease() {
    if (!g_cache_made) return;
    Cache& c = cache();
    pthread_mutex_lock(&c.mu);
    c.forget_all();
    if (c.fd >= 0) emu_sys_close(c.fd);
    c.fd = -1;
    c.off = true;
    std::unordered_map<std::string, Folder*>().swap(c.by_path);
    std::unordered_map<int, Folder*>().swap(c.by_wd);
    std::string().swap(c.last_read);
    pthread_mutex_unlock(&c.mu);
  }
} g_cache_release;

// Where a lookup reads: the folder by its path, or (fd not -1) through a
// descriptor of it, the path then only the key of its kept names.
struct Place {
  const char* dir;
  int fd;
};

DIR* open_folder(const Place& at) {
  if (at.fd < 0) return emu_sys_opendir(at.dir);
  const int fd = emu_sys_openat(at.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* d = emu_sys_fdopendir(fd);
  if (d == nullptr) emu_sys_close(fd);
  return d;
}

// Reads the folder: the smallest spelling of name (or empty, with *found
// false) and the number of entries; false when it cannot be read.
bool read_folder(const Place& at, const char* name, std::string* best, bool* found, size_t* entries) {
  DIR* d = open_folder(at);
  if (d == nullptr) return false;
  *found = false;
  *entries = 0;
  struct dirent* e;
  for (errno = 0; (e = emu_sys_readdir(d)) != nullptr; errno = 0) {
    ++*entries;
    if (emu_name_compare_nocase(e->d_name, name) != 0) continue;
    if (*found && strcmp(e->d_name, best->c_str()) >= 0) continue;
    *best = e->d_name;
    *found = true;
  }
  const bool whole = errno == 0;
  closedir(d);
  return whole;
}

bool exists_in(const Place& at, const std::string& name) {
  struct stat st;
  if (at.fd >= 0) return fstatat(at.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  std::string path = at.dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return lstat(path.c_str(), &st) == 0;
}

char* dup_of(const std::string& s) { return strdup(s.c_str()); }

char* spelling(const Place& at, const struct stat* dir_st, const char* name) {
  const char* dir = at.dir;
  Cache& c = cache();
  pthread_mutex_lock(&c.mu);
  c.catch_up();
  auto it = c.by_path.find(dir);
  if (it != c.by_path.end()) {
    Folder* f = it->second;
    if (dir_st == nullptr || (dir_st->st_dev == f->dev && dir_st->st_ino == f->ino)) {
      f->age = ++c.clock;
      const std::string* kept = f->find(name);
      std::string found = kept != nullptr ? *kept : std::string();
      pthread_mutex_unlock(&c.mu);
      if (kept == nullptr) return nullptr;
      if (exists_in(at, found)) return dup_of(found);
      // Gone without the watch telling: read the folder again.
      pthread_mutex_lock(&c.mu);
      it = c.by_path.find(dir);
      if (it != c.by_path.end()) c.forget(it->second, false);
    } else {
      c.forget(f, false);  // another folder now stands at the path
    }
  }
  pthread_mutex_unlock(&c.mu);

  std::string best;
  bool found = false;
  size_t entries = 0;
  if (!read_folder(at, name, &best, &found, &entries)) return nullptr;
  // A folder on a network file system is never kept: inotify hears nothing
  // of what another machine makes there, and a kept "not found" would hide
  // its file and let a create make a second spelling beside it.
  if (dir_st != nullptr && emu_device_is_remote(dir_st->st_dev, dir)) return found ? dup_of(best) : nullptr;
  // A large folder is kept at once; a small one when it is read twice in a
  // row, as while a copy fills it, so that it is not read per name.
  pthread_mutex_lock(&c.mu);
  try {
    bool keep = entries >= EMU_FOLDER_SPELLINGS_KEPT_FROM || c.last_read == dir;
    if (!keep && !c.off) c.last_read = dir;
    if (keep && c.by_path.find(dir) == c.by_path.end()) {
      Folder* f = c.keep(dir);
      // Kept by its path: read through a descriptor, the folder is kept
      // only while the path still names it.
      if (f != nullptr && dir_st != nullptr && (f->dev != dir_st->st_dev || f->ino != dir_st->st_ino))
        c.forget(f, false);
      else if (f != nullptr)
        f->age = ++c.clock;
    }
  } catch (...) {
    // Out of memory: the folder is read again next time.
  }
  pthread_mutex_unlock(&c.mu);
  return found ? dup_of(best) : nullptr;
}

}  // namespace

extern "C" char* emu_folder_spelling(const char* dir, const struct stat* dir_st, const char* name) {
  return spelling(Place{dir, -1}, dir_st, name);
}

extern "C" char* emu_folder_spelling_at(int dir_fd, const char* dir, const char* name) {
  struct stat st;
  if (fstat(dir_fd, &st) != 0) return nullptr;
  return spelling(Place{dir, dir_fd}, &st, name);
}

extern "C" size_t emu_folder_spellings_kept(void) {
  Cache& c = cache();
  pthread_mutex_lock(&c.mu);
  c.catch_up();
  const size_t n = c.by_path.size();
  pthread_mutex_unlock(&c.mu);
  return n;
}
