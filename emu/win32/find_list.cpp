// The directory read under FindFirstFile and _findfirst: matches kept with
// their status records, sorted once.
#include "emu/win32/find_list.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>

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

// Adds the entry name of directory dir (a vanished one is left out); false
// when out of memory. A dot entry does not hide.
bool add_entry(emu_find_list* s, int dir_fd, const char* dir, const char* name, bool dot_entry, bool with_attributes) {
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
  emu_find_entry e = {};
  if (fstatat(dir_fd, name, &e.st, AT_SYMLINK_NOFOLLOW) != 0) return true;
  e.is_link = S_ISLNK(e.st.st_mode) ? TRUE : FALSE;
  struct stat target;
  if (e.is_link && fstatat(dir_fd, name, &target, 0) == 0) e.st = target;
  e.creation = emu_file_creation(dir_fd, name, &e.st);
  if (with_attributes) {
    const size_t dir_len = strlen(dir), name_len = strlen(name);
    char* path = static_cast<char*>(malloc(dir_len + name_len + 2));
    if (path == nullptr) return false;
    memcpy(path, dir, dir_len);
    path[dir_len] = '/';
    memcpy(path + dir_len + 1, name, name_len + 1);
    e.attributes = emu_attributes_of(path, &e.st, dot_entry ? TRUE : FALSE);
    if (e.is_link) e.attributes = emu_link_attributes(e.attributes);
    free(path);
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
  while (error == ERROR_SUCCESS) {
    const struct dirent* e = readdir(d);
    if (e == nullptr) break;
    const bool dots = strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0;
    if (dots ? at_root : !listable(e->d_name)) continue;
    if (!emu_wildcard_match(pattern, e->d_name)) continue;
    if (!add_entry(s, dirfd(d), linux_dir, e->d_name, dots, with_attributes)) error = ERROR_NOT_ENOUGH_MEMORY;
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
