// _findfirst/_findnext/_findclose: a directory listing matched against a
// Windows wildcard pattern, taken whole at the first call and handed out in
// name order. The handle is an emu/win32 find handle, so a closed handle is
// refused.
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/crt/crt_io.h"
#include "emu/win32/find.h"
#include "emu/win32/handle.h"
#include "emu/win32/path.h"
#include "emu/win32/utf.h"

namespace {

struct Entry {
  char* name;
  uint32_t attrib;
  crt_time64_t time_create, time_access, time_write;
  int64_t size;
};

struct Search {
  Entry* entries;
  size_t count;
  size_t next;
};

void free_search(void* object) {
  Search* s = static_cast<Search*>(object);
  for (size_t i = 0; i < s->count; ++i) free(s->entries[i].name);
  free(s->entries);
  free(s);
}

// A name that Windows could not hold is left out of listings.
bool windows_name_ok(const char* name) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
    if (*p < 0x20 || strchr("<>:\"|?*\\", *p) != nullptr) return false;
  return true;
}

int compare_entries(const void* a, const void* b) {
  const Entry* x = static_cast<const Entry*>(a);
  const Entry* y = static_cast<const Entry*>(b);
  int c = emu_name_compare_nocase(x->name, y->name);
  return c != 0 ? c : strcmp(x->name, y->name);
}

bool add_entry(Search* s, size_t* cap, const char* dir, const char* name) {
  if (s->count == *cap) {
    size_t grown_cap = *cap ? *cap * 2 : 16;
    Entry* grown = static_cast<Entry*>(realloc(s->entries, grown_cap * sizeof(Entry)));
    if (grown == nullptr) return false;
    s->entries = grown;
    *cap = grown_cap;
  }
  size_t dlen = strlen(dir);
  char* full = static_cast<char*>(malloc(dlen + strlen(name) + 2));
  if (full == nullptr) return false;
  strcpy(full, dir);
  if (dlen == 0 || full[dlen - 1] != '/') strcat(full, "/");
  strcat(full, name);
  struct stat st;
  bool found = stat(full, &st) == 0 || lstat(full, &st) == 0;
  Entry e = {};
  if (found) {
    e.attrib = S_ISDIR(st.st_mode) ? _A_SUBDIR : _A_ARCH;
    if (crt_mode_is_readonly(st.st_mode)) e.attrib |= _A_RDONLY;
    if (name[0] == '.' && strcmp(name, ".") != 0 && strcmp(name, "..") != 0) e.attrib |= _A_HIDDEN;
    e.time_create = crt_creation_time(full, &st);
    e.time_access = st.st_atim.tv_sec;
    e.time_write = st.st_mtim.tv_sec;
    e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
  }
  free(full);
  if (!found) return true;  // vanished while listing
  e.name = strdup(name);
  if (e.name == nullptr) return false;
  s->entries[s->count++] = e;
  return true;
}

// Splits a pattern into its directory part (as written, with the separator)
// and the last component.
void split_pattern(const char* pattern, char** dir, const char** last) {
  const char* cut = pattern;
  for (const char* p = pattern; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || (*p == ':' && p == pattern + 1)) cut = p + 1;
  *last = cut;
  *dir = strndup(pattern, static_cast<size_t>(cut - pattern));
}

// Builds the search; a handle or -1 with errno.
intptr_t find_first(const char* pattern, Entry* first) {
  if (pattern == nullptr || first == nullptr) return crt_fail(CRT_EINVAL);
  char* dir_name;
  const char* last;
  split_pattern(pattern, &dir_name, &last);
  if (dir_name == nullptr) return crt_fail(CRT_ENOMEM);
  if (*last == '\0') {
    free(dir_name);
    return crt_fail(CRT_ENOENT);
  }
  // The directory's full form tells whether it is a drive root, which
  // lists no "." and "..".
  DWORD error = ERROR_SUCCESS;
  char* full = emu_path_full_dup(*dir_name ? dir_name : ".", &error);
  free(dir_name);
  if (full == nullptr) return crt_fail_from_win32(error);
  size_t flen = strlen(full);
  bool at_root = full[1] == ':' ? flen <= 3 : false;
  char* dir = crt_linux_path(full);
  free(full);
  if (dir == nullptr) return -1;
  DIR* d = opendir(dir);
  if (d == nullptr) {
    free(dir);
    return crt_fail(CRT_ENOENT);
  }
  Search* s = static_cast<Search*>(calloc(1, sizeof(Search)));
  size_t cap = 0;
  bool ok = s != nullptr;
  while (ok) {
    struct dirent* e = readdir(d);
    if (e == nullptr) break;
    bool dots = strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0;
    if (dots ? at_root : !windows_name_ok(e->d_name)) continue;
    // One matcher for the C runtime and FindFirstFile: the DOS rules.
    if (!emu_wildcard_match(last, e->d_name)) continue;
    ok = add_entry(s, &cap, dir, e->d_name);
  }
  closedir(d);
  free(dir);
  if (!ok) {
    if (s != nullptr) free_search(s);
    return crt_fail(CRT_ENOMEM);
  }
  if (s->count == 0) {
    free_search(s);
    return crt_fail(CRT_ENOENT);
  }
  qsort(s->entries, s->count, sizeof(Entry), compare_entries);
  HANDLE h = emu_handle_alloc(EMU_HANDLE_FIND, s, free_search);
  if (h == nullptr) {
    free_search(s);
    return crt_fail(CRT_ENOMEM);
  }
  *first = s->entries[0];
  s->next = 1;
  return reinterpret_cast<intptr_t>(h);
}

int find_next(intptr_t handle, Entry* next) {
  Search* s = static_cast<Search*>(emu_handle_object(reinterpret_cast<HANDLE>(handle), EMU_HANDLE_FIND));
  if (s == nullptr || next == nullptr) return crt_fail(CRT_EINVAL);
  if (s->next >= s->count) return crt_fail(CRT_ENOENT);
  *next = s->entries[s->next++];
  return 0;
}

template <typename Record>
void fill_times(Record* r, const Entry& e) {
  r->attrib = e.attrib;
  r->time_create = e.time_create;
  r->time_access = e.time_access;
  r->time_write = e.time_write;
}

// Narrow record: the name cut to 259 bytes.
template <typename Record>
int fill_narrow(Record* r, const Entry& e, bool size32) {
  fill_times(r, e);
  if (size32 && e.size > 0xFFFFFFFFll) return crt_fail(CRT_EOVERFLOW);
  r->size = static_cast<decltype(r->size)>(e.size);
  size_t n = strlen(e.name);
  if (n >= sizeof r->name) n = sizeof r->name - 1;
  memcpy(r->name, e.name, n);
  r->name[n] = '\0';
  return 0;
}

template <typename Record>
int fill_wide(Record* r, const Entry& e, bool size32) {
  fill_times(r, e);
  if (size32 && e.size > 0xFFFFFFFFll) return crt_fail(CRT_EOVERFLOW);
  r->size = static_cast<decltype(r->size)>(e.size);
  const size_t cap = sizeof r->name / sizeof r->name[0];
  size_t len = emu_utf8_to_utf16(e.name, strlen(e.name), r->name, cap - 1);
  if (len == EMU_UTF_INVALID) return crt_fail(CRT_EILSEQ);
  r->name[len < cap - 1 ? len : cap - 1] = 0;
  return 0;
}

template <typename Record, typename Fill>
intptr_t first_narrow(const char* pattern, Record* found, Fill fill) {
  Entry e{};
  intptr_t h = find_first(pattern, &e);
  if (h != -1 && fill(found, e) != 0) {
    int err = errno;
    _findclose(h);
    errno = err;
    return -1;
  }
  return h;
}

template <typename Record, typename Fill>
intptr_t first_wide(const char16_t* pattern, Record* found, Fill fill) {
  char* pattern8 = crt_to_utf8(pattern);
  if (pattern8 == nullptr) return -1;
  intptr_t h = first_narrow(pattern8, found, fill);
  int err = errno;
  free(pattern8);
  errno = err;
  return h;
}

template <typename Record, typename Fill>
int next_any(intptr_t handle, Record* found, Fill fill) {
  Entry e{};
  if (find_next(handle, &e) != 0) return -1;
  return fill(found, e);
}

}  // namespace

extern "C" intptr_t _findfirst64(const char* pattern, struct __finddata64_t* found) {
  return first_narrow(pattern, found, [](__finddata64_t* r, const Entry& e) { return fill_narrow(r, e, false); });
}
extern "C" int _findnext64(intptr_t handle, struct __finddata64_t* found) {
  return next_any(handle, found, [](__finddata64_t* r, const Entry& e) { return fill_narrow(r, e, false); });
}
extern "C" intptr_t _findfirst64i32(const char* pattern, struct _finddata64i32_t* found) {
  return first_narrow(pattern, found, [](_finddata64i32_t* r, const Entry& e) { return fill_narrow(r, e, true); });
}
extern "C" int _findnext64i32(intptr_t handle, struct _finddata64i32_t* found) {
  return next_any(handle, found, [](_finddata64i32_t* r, const Entry& e) { return fill_narrow(r, e, true); });
}
extern "C" intptr_t _wfindfirst64(const char16_t* pattern, struct _wfinddata64_t* found) {
  return first_wide(pattern, found, [](_wfinddata64_t* r, const Entry& e) { return fill_wide(r, e, false); });
}
extern "C" int _wfindnext64(intptr_t handle, struct _wfinddata64_t* found) {
  return next_any(handle, found, [](_wfinddata64_t* r, const Entry& e) { return fill_wide(r, e, false); });
}
extern "C" intptr_t _wfindfirst64i32(const char16_t* pattern, struct _wfinddata64i32_t* found) {
  return first_wide(pattern, found, [](_wfinddata64i32_t* r, const Entry& e) { return fill_wide(r, e, true); });
}
extern "C" int _wfindnext64i32(intptr_t handle, struct _wfinddata64i32_t* found) {
  return next_any(handle, found, [](_wfinddata64i32_t* r, const Entry& e) { return fill_wide(r, e, true); });
}
extern "C" int _findclose(intptr_t handle) {
  if (emu_handle_object(reinterpret_cast<HANDLE>(handle), EMU_HANDLE_FIND) == nullptr) return crt_fail(CRT_EINVAL);
  return CloseHandle(reinterpret_cast<HANDLE>(handle)) ? 0 : crt_fail(CRT_EINVAL);
}
