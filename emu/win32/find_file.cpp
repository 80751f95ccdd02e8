// FindFirstFileA/W, FindNextFileA/W and FindClose: a directory read whole
// at the first call, matched against the pattern and handed out in the
// order of its names without letter case.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/win32/file_internal.h"
#include "emu/win32/find.h"
#include "emu/win32/handle.h"
#include "emu/win32/path.h"
#include "emu/win32/reparse.h"
#include "emu/win32/utf.h"

namespace {

struct Entry {
  char* name;  // UTF-8, as on disk
  DWORD attributes;
  DWORD reparse_tag;  // IO_REPARSE_TAG_SYMLINK for a symbolic link, else 0
  uint64_t creation, access, write;
  uint64_t size;
};

struct Search {
  Entry* entries;
  size_t count;
  size_t capacity;
  size_t next;
};

void free_search(void* object) {
  Search* s = static_cast<Search*>(object);
  for (size_t i = 0; i < s->count; ++i) free(s->entries[i].name);
  free(s->entries);
  free(s);
}

int compare_entries(const void* a, const void* b) {
  const Entry* x = static_cast<const Entry*>(a);
  const Entry* y = static_cast<const Entry*>(b);
  const int c = emu_name_compare_nocase(x->name, y->name);
  return c != 0 ? c : strcmp(x->name, y->name);
}

// Adds the entry name of directory dir (a vanished one is left out); false
// when out of memory. A dot entry does not hide.
bool add_entry(Search* s, int dir_fd, const char* dir, const char* name, bool dot_entry) {
  if (s->count == s->capacity) {
    const size_t capacity = s->capacity != 0 ? s->capacity * 2 : 16;
    Entry* grown = static_cast<Entry*>(realloc(s->entries, capacity * sizeof(Entry)));
    if (grown == nullptr) return false;
    s->entries = grown;
    s->capacity = capacity;
  }
  const size_t dir_len = strlen(dir), name_len = strlen(name);
  char* path = static_cast<char*>(malloc(dir_len + name_len + 2));
  if (path == nullptr) return false;
  memcpy(path, dir, dir_len);
  path[dir_len] = '/';
  memcpy(path + dir_len + 1, name, name_len + 1);
  // A symbolic link reports its target (its own record when dangling) and
  // is marked as a reparse point, as Windows marks a link. The records are
  // read relative to the open directory: no walk of the whole path per entry.
  struct stat st;
  bool ok = true;
  if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    const bool link = S_ISLNK(st.st_mode);
    struct stat target;
    if (link && fstatat(dir_fd, name, &target, 0) == 0) st = target;  // a dangling link keeps its own record
    Entry e;
    e.attributes = emu_attributes_of(path, &st, dot_entry ? TRUE : FALSE);
    if (link) e.attributes = emu_link_attributes(e.attributes);
    e.reparse_tag = link ? IO_REPARSE_TAG_SYMLINK : 0;
    emu_file_times(dir_fd, name, &st, &e.creation, &e.access, &e.write);
    e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    e.name = strdup(name);
    ok = e.name != nullptr;
    if (ok) s->entries[s->count++] = e;
  }
  free(path);
  return ok;
}

// Splits a name into its directory part (with its last separator, or the
// drive prefix; "." when there is none) and the pattern after it.
char* directory_part(const char* name, const char** pattern) {
  const char* cut = name;
  for (const char* p = name; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || (*p == ':' && p == name + 1)) cut = p + 1;
  *pattern = cut;
  return cut == name ? strdup(".") : strndup(name, static_cast<size_t>(cut - name));
}

bool pattern_ok(const char* pattern) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pattern); *p != 0; ++p)
    if (*p < 0x20 || *p == ':' || *p == '|') return false;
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

// Reads the matches of the directory; ERROR_SUCCESS or the error.
DWORD read_matches(const char* dir, bool at_root, const char* pattern, Search* s) {
  DIR* d = opendir(dir);
  if (d == nullptr) return listing_error(errno, dir);
  DWORD error = ERROR_SUCCESS;
  while (struct dirent* e = readdir(d)) {
    const bool dots = strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0;
    if (dots ? at_root : !emu_name_is_listable(e->d_name)) continue;
    if (!emu_wildcard_match(pattern, e->d_name)) continue;
    if (!add_entry(s, dirfd(d), dir, e->d_name, dots)) {
      error = ERROR_NOT_ENOUGH_MEMORY;
      break;
    }
  }
  closedir(d);
  if (error == ERROR_SUCCESS && s->count == 0) error = ERROR_FILE_NOT_FOUND;
  return error;
}

// A search over the name, with its first entry handed out; null with the
// last error set.
HANDLE find_first(const char* name, const Entry** first) {
  // A name without wildcards is a plain name, its dots and trailing blanks
  // folded as everywhere ("C:\dir\." is the directory itself).
  DWORD error = ERROR_SUCCESS;
  char* full = strpbrk(name, "*?<>\"") == nullptr ? emu_path_full_dup(name, &error) : nullptr;
  if (full == nullptr && error != ERROR_SUCCESS) {
    SetLastError(error);
    return nullptr;
  }
  const char* pattern;
  char* dir_name = directory_part(full != nullptr ? full : name, &pattern);
  if (dir_name == nullptr) error = ERROR_NOT_ENOUGH_MEMORY;
  if (error == ERROR_SUCCESS && !pattern_ok(pattern)) error = ERROR_INVALID_NAME;
  emu_file_name dir = {nullptr, nullptr, 0, 0};
  if (error == ERROR_SUCCESS) error = emu_file_name_resolve(dir_name, &dir);
  free(dir_name);
  Search* s = nullptr;
  if (error == ERROR_SUCCESS) {
    s = static_cast<Search*>(calloc(1, sizeof(Search)));
    if (s == nullptr) error = ERROR_NOT_ENOUGH_MEMORY;
  }
  // An empty pattern ("C:\dir\") matches nothing, but only in a directory
  // that is there.
  if (error == ERROR_SUCCESS) error = read_matches(dir.linux_path, dir.is_root, pattern, s);
  emu_file_name_free(&dir);
  free(full);
  HANDLE h = nullptr;
  if (error == ERROR_SUCCESS) {
    qsort(s->entries, s->count, sizeof(Entry), compare_entries);
    h = emu_handle_alloc(EMU_HANDLE_FIND_FILE, s, free_search);
    if (h == nullptr) error = ERROR_NOT_ENOUGH_MEMORY;
  }
  if (h == nullptr) {
    if (s != nullptr) free_search(s);
    SetLastError(error);
    return nullptr;
  }
  *first = &s->entries[0];
  s->next = 1;
  SetLastError(ERROR_SUCCESS);
  return h;
}

// The next entry of a search; null with the last error set.
const Entry* find_next(HANDLE search) {
  Search* s = static_cast<Search*>(emu_handle_object(search, EMU_HANDLE_FIND_FILE));
  if (s == nullptr) return nullptr;
  if (s->next >= s->count) {
    SetLastError(ERROR_NO_MORE_FILES);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return &s->entries[s->next++];
}

template <typename Record>
void fill_common(Record* r, const Entry& e) {
  r->dwFileAttributes = e.attributes;
  emu_filetime_put(e.creation, &r->ftCreationTime);
  emu_filetime_put(e.access, &r->ftLastAccessTime);
  emu_filetime_put(e.write, &r->ftLastWriteTime);
  r->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  r->nFileSizeLow = static_cast<DWORD>(e.size);
  r->dwReserved0 = e.reparse_tag;
  r->dwReserved1 = 0;
  memset(r->cAlternateFileName, 0, sizeof r->cAlternateFileName);
}

void fill(WIN32_FIND_DATAA* r, const Entry& e) {
  fill_common(r, e);
  emu_acp_text_put(e.name, r->cFileName, sizeof r->cFileName);
}

void fill(WIN32_FIND_DATAW* r, const Entry& e) {
  fill_common(r, e);
  // Whole characters only; the zeros behind them end the name.
  memset(r->cFileName, 0, sizeof r->cFileName);
  emu_utf8_to_utf16(e.name, strlen(e.name), r->cFileName, MAX_PATH - 1);
}

template <typename Record>
HANDLE first_into(const char* name, Record* found) {
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const Entry* first = nullptr;
  HANDLE h = find_first(name, &first);
  if (h == nullptr) return INVALID_HANDLE_VALUE;
  fill(found, *first);
  return h;
}

template <typename Record>
BOOL next_into(HANDLE search, Record* found) {
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Entry* e = find_next(search);
  if (e == nullptr) return FALSE;
  fill(found, *e);
  return TRUE;
}

}  // namespace

extern "C" HANDLE FindFirstFileA(LPCSTR name, LPWIN32_FIND_DATAA found) {
  return emu_through_acp_name(name, INVALID_HANDLE_VALUE,
                              [found](const char* name8) { return first_into(name8, found); });
}

extern "C" HANDLE FindFirstFileW(LPCWSTR name, LPWIN32_FIND_DATAW found) {
  return emu_through_narrow_name(name, INVALID_HANDLE_VALUE,
                                 [found](const char* name8) { return first_into(name8, found); });
}

extern "C" BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA found) { return next_into(search, found); }

extern "C" BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW found) { return next_into(search, found); }

extern "C" BOOL FindClose(HANDLE search) {
  if (emu_handle_object(search, EMU_HANDLE_FIND_FILE) == nullptr) return FALSE;
  return CloseHandle(search);
}
