// The directory read under FindFirstFile and _findfirst: matches kept with
// their status records, sorted once.
#include "emu/win32/files/find_list.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/find.h"
#include "emu/win32/files/path_state.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/remote_devices_internal.h"
#include "emu/win32/files/walk_folder.h"
#include "emu/win32/files/stored_records_internal.h"
#include "emu/win32/core/utf.h"
#include "emu/win32/core/sys_seam.h"

namespace {

// Appends the sort key of a name: its characters folded as
// emu_name_compare_nocase folds them, written as UTF-8 (an ill-formed byte,
// which stands above every character, in the four-byte form of its value),
// so that comparing keys byte by byte orders the names as that function
// does. Each name is folded once, not at every comparison.
void append_key(std::string* keys, const char* name) {
  emu_fold_name(name, [keys](uint32_t c) {
    char bytes[4];
    keys->append(bytes, emu_utf8_encode(c, bytes));
  });
}

// An entry's place in the sort: its key in the listing's keys, its name in
// the listing's names, and where the entry is.
struct SortKey {
  size_t key_at;
  size_t key_length;
  size_t name_at;
  size_t entry;
};

// The status record and the creation time of one statx answer.
void from_statx(const struct statx& x, struct stat* st, struct timespec* creation) {
  *st = {};
  st->st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
  st->st_ino = x.stx_ino;
  st->st_mode = x.stx_mode;
  st->st_nlink = x.stx_nlink;
  st->st_uid = x.stx_uid;
  st->st_gid = x.stx_gid;
  st->st_rdev = makedev(x.stx_rdev_major, x.stx_rdev_minor);
  st->st_size = static_cast<off_t>(x.stx_size);
  st->st_blksize = static_cast<blksize_t>(x.stx_blksize);
  st->st_blocks = static_cast<blkcnt_t>(x.stx_blocks);
  st->st_atim = timespec{x.stx_atime.tv_sec, x.stx_atime.tv_nsec};
  st->st_mtim = timespec{x.stx_mtime.tv_sec, x.stx_mtime.tv_nsec};
  st->st_ctim = timespec{x.stx_ctime.tv_sec, x.stx_ctime.tv_nsec};
  *creation = (x.stx_mask & STATX_BTIME) != 0 ? timespec{x.stx_btime.tv_sec, x.stx_btime.tv_nsec} : st->st_ctim;
}

// What one read of a directory shares between its entries.
struct Reading {
  int dir_fd;
  std::string path;  // "<directory>/", the entry's name put after it
  size_t dir_len;
  bool stored_kept = true;  // false once the file system says it keeps no stored bits
  struct timespec started;  // before the first status: the stored bits are read after it
  std::string keys;         // the entries' sort keys, one after the other
  std::string names;        // their names, each with its terminating zero
  std::vector<SortKey> order;
};

// Adds the entry name (a vanished one is left out); false when out of
// memory. A dot entry does not hide. One statx per entry gives its record
// and its creation time; a link takes a second for its target.
bool add_entry(emu_find_list* s, Reading* r, const char* name, bool dot_entry, bool with_attributes) {
  if (s->count == s->capacity) {
    const size_t capacity = s->capacity != 0 ? s->capacity * 2 : 16;
    emu_find_entry* grown = static_cast<emu_find_entry*>(realloc(s->entries, capacity * sizeof(emu_find_entry)));
    if (grown == nullptr) return false;
    s->entries = grown;
    s->capacity = capacity;
  }
  // A symbolic link reports its target (its own record when dangling). The
  // records are read relative to the open directory: no walk of the whole
  // path per entry.
  constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_BTIME;
  emu_find_entry e = {};
  struct statx x;
  if (statx(r->dir_fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kWanted, &x) != 0) return true;
  e.is_link = S_ISLNK(x.stx_mode) ? TRUE : FALSE;
  struct statx target;
  const bool dangling = e.is_link && statx(r->dir_fd, name, AT_NO_AUTOMOUNT, kWanted, &target) != 0;
  if (e.is_link && !dangling) x = target;
  from_statx(x, &e.st, &e.creation);
  if (dangling) e.creation = e.st.st_ctim;
  if (with_attributes) {
    r->path.resize(r->dir_len);
    r->path += name;
    DWORD stored = 0;
    // A file whose status is unchanged since an earlier listing read its
    // bits has them still; a dangling link has none to keep, and a file on
    // a network file system none to trust: the server's clock sets its
    // status-change time.
    const bool records = !dangling && !emu_device_is_remote(e.st.st_dev, r->path.c_str());
    if (r->stored_kept && (!records || !emu_stored_record_find(&e.st, &stored))) {
      const int read = emu_stored_attributes_read_at(r->dir_fd, name, r->path.c_str(), &stored);
      // The folder's own file system keeps no stored bits: none of its
      // entries has any (a link or a folder may lead to another one).
      if (read == ENOTSUP && !e.is_link && !S_ISDIR(e.st.st_mode))
        r->stored_kept = false;
      else if (read == 0 && records)
        emu_stored_record_keep(&e.st, &r->started, stored);
    }
    e.attributes = emu_attributes_with(r->path.c_str(), &e.st, dot_entry ? TRUE : FALSE, stored);
    if (e.is_link) e.attributes = emu_link_attributes(e.attributes);
  }
  try {
    const size_t key_at = r->keys.size();
    append_key(&r->keys, name);
    const size_t name_at = r->names.size();
    r->names.append(name, strlen(name) + 1);
    r->order.push_back({key_at, r->keys.size() - key_at, name_at, s->count});
  } catch (const std::bad_alloc&) {
    return false;
  }
  s->entries[s->count++] = e;
  return true;
}

// Gives the entries their names, all in one block, and puts them in the
// order of their keys, equal keys by the names' bytes; false when out of
// memory. The entries stay where they are: only their indices move.
bool finish_entries(emu_find_list* s, Reading* r) {
  s->names = static_cast<char*>(malloc(r->names.size()));
  s->order = static_cast<size_t*>(malloc(s->count * sizeof(size_t)));
  if (s->names == nullptr || s->order == nullptr) return false;
  memcpy(s->names, r->names.data(), r->names.size());
  const char* keys = r->keys.data();
  const char* names = s->names;
  std::sort(r->order.begin(), r->order.end(), [keys, names](const SortKey& a, const SortKey& b) {
    const int c = memcmp(keys + a.key_at, keys + b.key_at, std::min(a.key_length, b.key_length));
    if (c != 0) return c < 0;
    if (a.key_length != b.key_length) return a.key_length < b.key_length;
    return strcmp(names + a.name_at, names + b.name_at) < 0;
  });
  for (size_t i = 0; i < s->count; ++i) {
    const SortKey& k = r->order[i];
    s->order[i] = k.entry;
    s->entries[k.entry].name = s->names + k.name_at;
  }
  return true;
}

// Why a directory cannot be listed: it is a file, it is missing (or a
// component on the way is a file), or what errno says.
DWORD listing_error(int err, const char* dir) {
  struct stat st;
  if (err == ENOTDIR && stat(dir, &st) == 0 && !S_ISDIR(st.st_mode)) return ERROR_DIRECTORY;
  if (err == ENOENT || err == ENOTDIR) return ERROR_PATH_NOT_FOUND;
  return emu_win32_error_from_errno(err);
}

// Why a folder that must not be a link cannot be listed: a link in its
// place is refused as a link; anything else as for any folder. Asked only
// on this failure, so the listing itself costs no status call.
DWORD no_link_error(int err, const char* dir) {
  struct stat st;
  if ((err == ELOOP || err == ENOTDIR) && lstat(dir, &st) == 0 && S_ISLNK(st.st_mode)) return ERROR_STOPPED_ON_SYMLINK;
  return listing_error(err == ELOOP ? ENOTDIR : err, dir);
}

// Why a folder a walk could not hold cannot be listed; its name is not
// asked again.
DWORD held_folder_error(int err) {
  if (err == ELOOP) return ERROR_STOPPED_ON_SYMLINK;
  if (err == ENOTDIR) return ERROR_DIRECTORY;
  return err == ENOENT ? ERROR_PATH_NOT_FOUND : emu_win32_error_from_errno(err);
}

// The folder opened for reading: through the descriptor a walk holds of
// it (a descriptor of its own, as the listing reads from its offset), or
// by name; with no_link, a link in its place (last component) is not
// followed and the open fails. *walk is the walk that holds it, or null.
DIR* open_listing(const char* linux_dir, BOOL no_link, int* held_error, void** walk) {
  size_t length = strlen(linux_dir);
  while (length > 1 && linux_dir[length - 1] == '/') --length;
  const int held = emu_walk_folder_held(linux_dir, length, walk);
  if (held < 0) *walk = nullptr;
  *held_error = held == -1 ? errno : 0;
  if (held == -1) return nullptr;
  if (held == EMU_WALK_FOLDER_NOT_HELD && !no_link) return emu_sys_opendir(linux_dir);
  const int fd = held >= 0 ? emu_sys_openat(held, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : emu_sys_open(linux_dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* d = emu_sys_fdopendir(fd);
  if (d == nullptr) {
    const int err = errno;
    close(fd);
    errno = err;
  }
  return d;
}

DWORD read_list(const char* linux_dir, BOOL at_root, const char* pattern, BOOL (*listable)(const char* name),
                BOOL with_attributes, BOOL no_link, emu_find_list** out) {
  *out = nullptr;
  int held_error = 0;
  void* walk = nullptr;
  DIR* d = open_listing(linux_dir, no_link, &held_error, &walk);
  if (d == nullptr && held_error != 0) return held_folder_error(held_error);
  if (d == nullptr) return no_link ? no_link_error(errno, linux_dir) : listing_error(errno, linux_dir);
  emu_find_list* s = static_cast<emu_find_list*>(calloc(1, sizeof(emu_find_list)));
  DWORD error = s != nullptr ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
  Reading reading{dirfd(d), std::string(), 0, true, {}, std::string(), std::string(), std::vector<SortKey>()};
  if (with_attributes) clock_gettime(CLOCK_REALTIME, &reading.started);
  try {
    reading.path = std::string(linux_dir) + "/";
  } catch (...) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  }
  reading.dir_len = reading.path.size();
  // The patterns of a whole listing match every name.
  const bool every_name = strcmp(pattern, "*") == 0 || strcmp(pattern, "*.*") == 0;
  while (error == ERROR_SUCCESS) {
    errno = 0;
    const struct dirent* e = emu_sys_readdir(d);
    if (e == nullptr) {
      if (errno != 0) error = emu_win32_error_from_errno(errno);
      break;
    }
    const bool dots = strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0;
    if (dots ? at_root : !listable(e->d_name)) continue;
    if (!every_name && !emu_wildcard_match(pattern, e->d_name)) continue;
    if (!add_entry(s, &reading, e->d_name, dots, with_attributes)) error = ERROR_NOT_ENOUGH_MEMORY;
    // A walk that holds the folder takes the names it lists as written.
    if (walk != nullptr) emu_walk_folder_listed(walk, e->d_name);
  }
  closedir(d);
  if (error == ERROR_SUCCESS && s->count == 0) error = ERROR_FILE_NOT_FOUND;
  if (error == ERROR_SUCCESS && !finish_entries(s, &reading)) error = ERROR_NOT_ENOUGH_MEMORY;
  if (error != ERROR_SUCCESS) {
    if (s != nullptr) emu_find_list_free(s);
    return error;
  }
  *out = s;
  return ERROR_SUCCESS;
}

}  // namespace

extern "C" DWORD emu_find_list_read(const char* linux_dir, BOOL at_root, const char* pattern,
                                    BOOL (*listable)(const char* name), BOOL with_attributes, emu_find_list** out) {
  return read_list(linux_dir, at_root, pattern, listable, with_attributes, FALSE, out);
}

extern "C" DWORD emu_find_list_read_no_link(const char* linux_dir, BOOL at_root, const char* pattern,
                                            BOOL (*listable)(const char* name), BOOL with_attributes,
                                            emu_find_list** out) {
  return read_list(linux_dir, at_root, pattern, listable, with_attributes, TRUE, out);
}

extern "C" const emu_find_entry* emu_find_list_next(emu_find_list* list) {
  if (list->next >= list->count) return nullptr;
  const emu_find_entry* e = &list->entries[list->order[list->next++]];
  // Name order is not the order of reading: while the caller uses this
  // entry, the cache fetches the name of the next one (whose record was
  // fetched at the call before) and the record of the one after.
  if (list->next < list->count) __builtin_prefetch(list->entries[list->order[list->next]].name);
  if (list->next + 1 < list->count) {
    const char* record = reinterpret_cast<const char*>(&list->entries[list->order[list->next + 1]]);
    for (size_t at = 0; at < sizeof(emu_find_entry); at += 64) __builtin_prefetch(record + at);
  }
  return e;
}

extern "C" void emu_find_list_free(void* list) {
  emu_find_list* s = static_cast<emu_find_list*>(list);
  free(s->entries);
  free(s->names);
  free(s->order);
  free(s);
}
