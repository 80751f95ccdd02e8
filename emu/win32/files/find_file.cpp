// FindFirstFileA/W, FindNextFileA/W and FindClose: a directory read whole
// at the first call, matched against the pattern and handed out in the
// order of its names without letter case.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/files/find.h"
#include "emu/win32/files/find_list.h"
#include "emu/win32/core/handle.h"
#include "emu/win32/files/path.h"
#include "emu/win32/files/reparse.h"
#include "emu/win32/core/utf.h"

namespace {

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

// A search over the name, with its first entry handed out; null with the
// last error set.
HANDLE find_first(const char* name, BOOL no_link, const emu_find_entry** first) {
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
  // An empty pattern ("C:\dir\") matches nothing, but only in a directory
  // that is there.
  emu_find_list* s = nullptr;
  if (error == ERROR_SUCCESS)
    error = (no_link ? emu_find_list_read_no_link : emu_find_list_read)(dir.linux_path, dir.is_root, pattern,
                                                                        emu_name_is_listable, TRUE, &s);
  emu_file_name_free(&dir);
  free(full);
  HANDLE h = nullptr;
  if (error == ERROR_SUCCESS) {
    h = emu_handle_alloc(EMU_HANDLE_FIND_FILE, s, emu_find_list_free);
    if (h == nullptr) error = ERROR_NOT_ENOUGH_MEMORY;
  }
  if (h == nullptr) {
    if (s != nullptr) emu_find_list_free(s);
    SetLastError(error);
    return nullptr;
  }
  *first = emu_find_list_next(s);
  SetLastError(ERROR_SUCCESS);
  return h;
}

// The next entry of a search; null with the last error set.
const emu_find_entry* find_next(HANDLE search) {
  emu_find_list* s = static_cast<emu_find_list*>(emu_handle_object(search, EMU_HANDLE_FIND_FILE));
  if (s == nullptr) return nullptr;
  const emu_find_entry* e = emu_find_list_next(s);
  SetLastError(e != nullptr ? ERROR_SUCCESS : ERROR_NO_MORE_FILES);
  return e;
}

template <typename Record>
void fill_common(Record* r, const emu_find_entry& e) {
  r->dwFileAttributes = e.attributes;
  emu_filetime_put(emu_filetime_of(&e.creation), &r->ftCreationTime);
  emu_filetime_put(emu_filetime_of(&e.st.st_atim), &r->ftLastAccessTime);
  emu_filetime_put(emu_filetime_of(&e.st.st_mtim), &r->ftLastWriteTime);
  const uint64_t size = S_ISDIR(e.st.st_mode) ? 0 : static_cast<uint64_t>(e.st.st_size);
  r->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  r->nFileSizeLow = static_cast<DWORD>(size);
  // A symbolic link is marked as a reparse point, as Windows marks a link.
  r->dwReserved0 = e.is_link ? IO_REPARSE_TAG_SYMLINK : 0;
  r->dwReserved1 = 0;
  memset(r->cAlternateFileName, 0, sizeof r->cAlternateFileName);
}

void fill(WIN32_FIND_DATAA* r, const emu_find_entry& e) {
  fill_common(r, e);
  emu_acp_text_put(e.name, r->cFileName, sizeof r->cFileName);
}

void fill(WIN32_FIND_DATAW* r, const emu_find_entry& e) {
  fill_common(r, e);
  // Whole characters only; the zeros behind them end the name.
  memset(r->cFileName, 0, sizeof r->cFileName);
  emu_utf8_to_utf16(e.name, strlen(e.name), r->cFileName, MAX_PATH - 1);
}

template <typename Record>
HANDLE first_into(const char* name, Record* found, BOOL no_link) {
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const emu_find_entry* first = nullptr;
  HANDLE h = find_first(name, no_link, &first);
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
  const emu_find_entry* e = find_next(search);
  if (e == nullptr) return FALSE;
  fill(found, *e);
  return TRUE;
}

}  // namespace

extern "C" HANDLE FindFirstFileA(LPCSTR name, LPWIN32_FIND_DATAA found) {
  return emu_through_acp_name(name, INVALID_HANDLE_VALUE,
                              [found](const char* name8) { return first_into(name8, found, FALSE); });
}

extern "C" HANDLE FindFirstFileW(LPCWSTR name, LPWIN32_FIND_DATAW found) {
  return emu_through_narrow_name(name, INVALID_HANDLE_VALUE,
                                 [found](const char* name8) { return first_into(name8, found, FALSE); });
}

extern "C" HANDLE emu_find_first_file_no_link_a(LPCSTR name, LPWIN32_FIND_DATAA found) {
  return emu_through_acp_name(name, INVALID_HANDLE_VALUE,
                              [found](const char* name8) { return first_into(name8, found, TRUE); });
}

extern "C" HANDLE emu_find_first_file_no_link_w(LPCWSTR name, LPWIN32_FIND_DATAW found) {
  return emu_through_narrow_name(name, INVALID_HANDLE_VALUE,
                                 [found](const char* name8) { return first_into(name8, found, TRUE); });
}

extern "C" BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA found) { return next_into(search, found); }

extern "C" BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW found) { return next_into(search, found); }

extern "C" BOOL FindClose(HANDLE search) {
  if (emu_handle_object(search, EMU_HANDLE_FIND_FILE) == nullptr) return FALSE;
  return CloseHandle(search);
}
