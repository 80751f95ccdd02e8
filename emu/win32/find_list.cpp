// The directory read under FindFirstFile and _findfirst: matches kept with
// their status records, sorted once.
#include "emu/win32/find_list.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>

#include "emu/win32/file_internal.h"
#include "emu/win32/find.h"
#include "emu/win32/path.h"

namespace {

int compare_entries(const void* a, const void* b) {
  const emu_find_entry* x = static_cast<const emu_find_entry*>(a);
  const emu_find_entry* y = static_cast<const emu_find_entry*>(b);
  const int c = emu_name_compare_nocase(x->name, y->name);
  return c != 0 ? c : strcmp(x->name, y->name);
}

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
    // The folder's own file system keeps no stored bits: none of its
    // entries has any (a link or a folder may lead to another one).
    if (r->stored_kept && emu_stored_attributes_read(r->path.c_str(), &stored) == ENOTSUP && !e.is_link &&
        !S_ISDIR(e.st.st_mode))
      r->stored_kept = false;
    e.attributes = emu_attributes_with(r->path.c_str(), &e.st, dot_entry ? TRUE : FALSE, stored);
    if (e.is_link) e.attributes = emu_link_attributes(e.attributes);
  }
  e.name = strdup(name);
  if (e.name == nullptr) return false;
  s->entries[s->count++] = e;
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

}  // namespace

extern "C" DWORD emu_find_list_read(const char* linux_dir, BOOL at_root, const char* pattern,
                                    BOOL (*listable)(const char* name), BOOL with_attributes, emu_find_list** out) {
  *out = nullptr;
  DIR* d = opendir(linux_dir);
  if (d == nullptr) return listing_error(errno, linux_dir);
  emu_find_list* s = static_cast<emu_find_list*>(calloc(1, sizeof(emu_find_list)));
  DWORD error = s != nullptr ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
  Reading reading{dirfd(d), std::string(), 0};
  try {
    reading.path = std::string(linux_dir) + "/";
  } catch (...) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  }
  reading.dir_len = reading.path.size();
  while (error == ERROR_SUCCESS) {
    const struct dirent* e = readdir(d);
    if (e == nullptr) break;
    const bool dots = strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0;
    if (dots ? at_root : !listable(e->d_name)) continue;
    if (!emu_wildcard_match(pattern, e->d_name)) continue;
    if (!add_entry(s, &reading, e->d_name, dots, with_attributes)) error = ERROR_NOT_ENOUGH_MEMORY;
  }
  closedir(d);
  if (error == ERROR_SUCCESS && s->count == 0) error = ERROR_FILE_NOT_FOUND;
  if (error != ERROR_SUCCESS) {
    if (s != nullptr) emu_find_list_free(s);
    return error;
  }
  qsort(s->entries, s->count, sizeof(emu_find_entry), compare_entries);
  *out = s;
  return ERROR_SUCCESS;
}

extern "C" const emu_find_entry* emu_find_list_next(emu_find_list* list) {
  return list->next < list->count ? &list->entries[list->next++] : nullptr;
}

extern "C" void emu_find_list_free(void* list) {
  emu_find_list* s = static_cast<emu_find_list*>(list);
  for (size_t i = 0; i < s->count; ++i) free(s->entries[i].name);
  free(s->entries);
  free(s);
}
