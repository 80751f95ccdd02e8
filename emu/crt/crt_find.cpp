// _findfirst/_findnext/_findclose: emu/win32's directory listing matched
// against a Windows wildcard pattern, taken whole at the first call and
// handed out in name order. The handle is an emu/win32 find handle, so a closed handle is
// refused.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/crt/crt_errno.h"
#include "emu/crt/crt_internal.h"
#include "emu/crt/crt_io.h"
#include "emu/win32/files/find_list.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/files/path.h"
#include "emu/win32/core/utf.h"

namespace {

// A name that Windows could not hold is left out of listings.
BOOL windows_name_ok(const char* name) {
  // Bytes are read as unsigned so that those of a UTF-8 sequence, 0x80 and up, do not compare as
  // negative and fall under the control character test.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
    if (*p < 0x20 || strchr("<>:\"|?*\\", *p) != nullptr) return FALSE;
  return TRUE;
}

// Splits a pattern into its directory part (as written, with the separator)
// and the last component.
void split_pattern(const char* pattern, char** dir, const char** last) {
  // The cut stays just past the last separator; a colon counts only as the second character.
  // "C:*.txt" gives "C:" and "*.txt", while "*.txt" gives an empty directory part. The last
  // component points into the pattern, but the directory part is a malloc'd copy the caller frees,
  // null when memory runs out.
  const char* cut = pattern;
  for (const char* p = pattern; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || (*p == ':' && p == pattern + 1)) cut = p + 1;
  *last = cut;
  *dir = strndup(pattern, static_cast<size_t>(cut - pattern));
}

// Builds the search; a handle or -1 with errno.
intptr_t find_first(const char* pattern, const emu_find_entry** first) {
  if (pattern == nullptr || first == nullptr) return crt_fail(CRT_EINVAL);
  char* dir_name;
  const char* last;
  split_pattern(pattern, &dir_name, &last);
  if (dir_name == nullptr) return crt_fail(CRT_ENOMEM);
  // A pattern that ends in a separator has no component to match, so it finds nothing.
  if (*last == '\0') {
    free(dir_name);
    return crt_fail(CRT_ENOENT);
  }
  // The directory's full form tells whether it is a drive root, which
  // lists no "." and "..".
  DWORD error = ERROR_SUCCESS;
  // An empty directory part stands for the current directory.
  char* full = emu_path_full_dup(*dir_name ? dir_name : ".", &error);
  free(dir_name);
  if (full == nullptr) return crt_fail_from_win32(error);
  size_t flen = strlen(full);
  // A root such as "C:\" has three characters; "C:\a" has four and is not one. A full name without
  // a drive colon is never taken for a root.
  bool at_root = full[1] == ':' ? flen <= 3 : false;
  char* dir = crt_linux_path(full);
  free(full);
  if (dir == nullptr) return -1;
  // One listing for the C runtime and FindFirstFile; the C runtime keeps
  // its own rule of which names Windows could hold.
  emu_find_list* s = nullptr;
  error = emu_find_list_read(dir, at_root ? TRUE : FALSE, last, windows_name_ok, FALSE, &s);
  free(dir);
  // Apart from lack of memory, every listing failure is reported as nothing found.
  if (error != ERROR_SUCCESS) return crt_fail(error == ERROR_NOT_ENOUGH_MEMORY ? CRT_ENOMEM : CRT_ENOENT);
  // The handle is given the list together with the function that frees it. Only when no handle
  // could be made does the list have to be freed here.
  HANDLE h = emu_handle_alloc(EMU_HANDLE_FIND, s, emu_find_list_free);
  if (h == nullptr) {
    emu_find_list_free(s);
    return crt_fail(CRT_ENOMEM);
  }
  *first = emu_find_list_next(s);
  return reinterpret_cast<intptr_t>(h);
}

// The lookup asks for a find handle, so a handle of another kind gives EINVAL. The end of the list
// gives ENOENT instead, which lets callers tell a finished search from a bad handle.
int find_next(intptr_t handle, const emu_find_entry** next) {
  emu_find_list* s = static_cast<emu_find_list*>(emu_handle_object(reinterpret_cast<HANDLE>(handle), EMU_HANDLE_FIND));
  if (s == nullptr || next == nullptr) return crt_fail(CRT_EINVAL);
  *next = emu_find_list_next(s);
  return *next != nullptr ? 0 : crt_fail(CRT_ENOENT);
}

// The C runtime's attributes: from the mode, and hidden for a name starting
// with a dot (not "." and "..").
uint32_t attributes_of(const emu_find_entry& e) {
  // A directory gets the subdirectory bit in place of the archive bit, not both.
  uint32_t attrib = S_ISDIR(e.st.st_mode) ? _A_SUBDIR : _A_ARCH;
  if (crt_mode_is_readonly(e.st.st_mode)) attrib |= _A_RDONLY;
  if (e.name[0] == '.' && strcmp(e.name, ".") != 0 && strcmp(e.name, "..") != 0) attrib |= _A_HIDDEN;
  return attrib;
}

// Shared by all four record layouts. Only whole seconds are kept, and the creation time comes from
// the entry itself because struct stat has no such field.
template <typename Record>
void fill_times(Record* r, const emu_find_entry& e) {
  r->attrib = attributes_of(e);
  r->time_create = e.creation.tv_sec;
  r->time_access = e.st.st_atim.tv_sec;
  r->time_write = e.st.st_mtim.tv_sec;
}

// Linux gives directories a size of their own; here they report 0, which also keeps them clear of
// the 32-bit size check.
int64_t size_of(const emu_find_entry& e) { return S_ISDIR(e.st.st_mode) ? 0 : static_cast<int64_t>(e.st.st_size); }

// Narrow record: the name cut to 259 bytes.
template <typename Record>
int fill_narrow(Record* r, const emu_find_entry& e, bool size32) {
  fill_times(r, e);
  const int64_t size = size_of(e);
  // A file of 4294967295 bytes still passes, one of 4294967296 fails. The attributes and times are
  // already written by then, so a failed call can leave the record partly filled.
  if (size32 && size > 0xFFFFFFFFll) return crt_fail(CRT_EOVERFLOW);
  r->size = static_cast<decltype(r->size)>(size);
  size_t n = strlen(e.name);
  // One element is kept back for the terminator.
  if (n >= sizeof r->name) n = sizeof r->name - 1;
  memcpy(r->name, e.name, n);
  r->name[n] = '\0';
  return 0;
}

template <typename Record>
int fill_wide(Record* r, const emu_find_entry& e, bool size32) {
  fill_times(r, e);
  const int64_t size = size_of(e);
  if (size32 && size > 0xFFFFFFFFll) return crt_fail(CRT_EOVERFLOW);
  r->size = static_cast<decltype(r->size)>(size);
  const size_t cap = sizeof r->name / sizeof r->name[0];
  // The capacity passed leaves out the last unit, and the index below is clamped to it, so the
  // terminator lands inside the array even for a name that is too long.
  size_t len = emu_utf8_to_utf16(e.name, strlen(e.name), r->name, cap - 1);
  if (len == EMU_UTF_INVALID) return crt_fail(CRT_EILSEQ);
  r->name[len < cap - 1 ? len : cap - 1] = 0;
  return 0;
}

// Opens the search and fills the record from the first match. If filling fails, the caller gets -1
// and never sees the handle, so it is closed here, with errno saved around the close to keep the
// filling error.
template <typename Record, typename Fill>
intptr_t first_narrow(const char* pattern, Record* found, Fill fill) {
  const emu_find_entry* e = nullptr;
  intptr_t h = find_first(pattern, &e);
  if (h != -1 && fill(found, *e) != 0) {
    int err = errno;
    _findclose(h);
    errno = err;
    return -1;
  }
  return h;
}

// Only the pattern is converted to UTF-8; the record stays wide because the fill function decides
// its form. That is why the narrow routine can serve both.
template <typename Record, typename Fill>
intptr_t first_wide(const char16_t* pattern, Record* found, Fill fill) {
  return crt_through_utf8(pattern, [found, fill](const char* pattern8) { return first_narrow(pattern8, found, fill); });
}

// The list has already moved on when the record is filled. After a failure such as EOVERFLOW the
// next call therefore continues with the following entry, and only ENOENT means the end.
template <typename Record, typename Fill>
int next_any(intptr_t handle, Record* found, Fill fill) {
  const emu_find_entry* e = nullptr;
  if (find_next(handle, &e) != 0) return -1;
  return fill(found, *e);
}

}  // namespace

// The false passed to the fill function turns the 32-bit size check off; the 64i32 variants pass
// true.
extern "C" intptr_t _findfirst64(const char* pattern, struct __finddata64_t* found) {
  return first_narrow(pattern, found,
                      [](__finddata64_t* r, const emu_find_entry& e) { return fill_narrow(r, e, false); });
}
extern "C" int _findnext64(intptr_t handle, struct __finddata64_t* found) {
  return next_any(handle, found, [](__finddata64_t* r, const emu_find_entry& e) { return fill_narrow(r, e, false); });
}
extern "C" intptr_t _findfirst64i32(const char* pattern, struct _finddata64i32_t* found) {
  return first_narrow(pattern, found,
                      [](_finddata64i32_t* r, const emu_find_entry& e) { return fill_narrow(r, e, true); });
}
extern "C" int _findnext64i32(intptr_t handle, struct _finddata64i32_t* found) {
  return next_any(handle, found, [](_finddata64i32_t* r, const emu_find_entry& e) { return fill_narrow(r, e, true); });
}
extern "C" intptr_t _wfindfirst64(const char16_t* pattern, struct _wfinddata64_t* found) {
  return first_wide(pattern, found, [](_wfinddata64_t* r, const emu_find_entry& e) { return fill_wide(r, e, false); });
}
extern "C" int _wfindnext64(intptr_t handle, struct _wfinddata64_t* found) {
  return next_any(handle, found, [](_wfinddata64_t* r, const emu_find_entry& e) { return fill_wide(r, e, false); });
}
extern "C" intptr_t _wfindfirst64i32(const char16_t* pattern, struct _wfinddata64i32_t* found) {
  return first_wide(pattern, found,
                    [](_wfinddata64i32_t* r, const emu_find_entry& e) { return fill_wide(r, e, true); });
}
extern "C" int _wfindnext64i32(intptr_t handle, struct _wfinddata64i32_t* found) {
  return next_any(handle, found, [](_wfinddata64i32_t* r, const emu_find_entry& e) { return fill_wide(r, e, true); });
}
extern "C" int _findclose(intptr_t handle) {
  // CloseHandle is not told which kind of handle to expect, so the kind is checked first;
  // otherwise a handle to some other object could be closed through this call.
  if (emu_handle_object(reinterpret_cast<HANDLE>(handle), EMU_HANDLE_FIND) == nullptr) return crt_fail(CRT_EINVAL);
  return CloseHandle(reinterpret_cast<HANDLE>(handle)) ? 0 : crt_fail(CRT_EINVAL);
}
