// Full Windows form -> Linux path, looking each component up without regard
// to letter case.
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/win32/file_internal.h"
#include "emu/win32/internal.h"
#include "emu/win32/path.h"
#include "emu/win32/utf.h"

namespace {

// Name in directory dir that equals name ignoring case (the smallest by byte
// order if several do), or null.
char* find_nocase(const char* dir, const char* name) {
  // A directory that cannot be opened looks the same to the caller as one without a match.
  DIR* d = opendir(dir);
  if (d == nullptr) return nullptr;
  char* best = nullptr;
  while (struct dirent* e = readdir(d)) {
    if (emu_name_compare_nocase(e->d_name, name) != 0) continue;
    // Keeping the smallest name makes the choice independent of the order in which readdir lists
    // entries.
    if (best != nullptr && strcmp(e->d_name, best) >= 0) continue;
    // The entry belongs to the directory stream and may be overwritten by the next readdir, so the
    // name is copied.
    char* copy = strdup(e->d_name);
    if (copy == nullptr) break;  // keep what was found so far
    free(best);
    best = copy;
  }
  closedir(d);
  return best;
}

// Appends "/" + component, resolving its case while *resolving holds.
int append_component(emu_strbuf* out, const char* comp, size_t len, bool* resolving) {
  // comp points into the full path and ends at len, not at a terminator, while find_nocase needs a
  // terminated string.
  char* name = strndup(comp, len);
  if (name == nullptr) return -1;
  bool at_root = out->len == 1 && out->data[0] == '/';
  size_t sep_at = out->len;
  int rc = at_root ? 0 : emu_strbuf_append(out, "/", 1);
  size_t name_at = out->len;
  if (rc == 0) rc = emu_strbuf_append(out, name, len);
  struct stat st;
  // An exact spelling wins without a directory scan. lstat also accepts a symbolic link whose
  // target is missing. Errors other than ENOENT keep the name as given and end the case lookup.
  if (rc == 0 && *resolving && lstat(out->data, &st) != 0) {
    char* found = nullptr;
    if (errno == ENOENT) {
      out->data[at_root ? 1 : sep_at] = '\0';  // leaves the parent directory
      found = find_nocase(out->data, name);
    }
    // Undoes the cut and drops the tried name. With "/srv" and "Foo", sep_at is 4 and name_at 5:
    // "/srv/Foo" is cut to "/srv" for the search, then becomes "/srv/" and takes the name found,
    // say "foo".
    if (!at_root) out->data[sep_at] = '/';
    out->len = name_at;
    out->data[name_at] = '\0';
    rc = found != nullptr ? emu_strbuf_append(out, found, strlen(found)) : emu_strbuf_append(out, name, len);
    if (found == nullptr) *resolving = false;  // nothing below a missing name exists
    free(found);
  }
  free(name);
  return rc;
}

}  // namespace

// Needs a full path of at least two characters and a non-null error. The caller frees the result;
// on null, *error holds the reason.
extern "C" char* emu_path_linux_from_full(const char* full, DWORD* error) {
  emu_strbuf out = {nullptr, 0, 0};
  // A drive's directory, or for \\server\share the network root, under
  // which server and share are directories.
  const bool drive = full[1] == ':';
  char* dir = drive ? emu_path_state_drive_dir(full[0]) : emu_path_state_netroot();
  if (dir == nullptr) {
    *error = drive ? ERROR_PATH_NOT_FOUND : ERROR_BAD_NETPATH;
    return nullptr;
  }
  int rc = emu_strbuf_append(&out, dir, strlen(dir));
  free(dir);
  if (rc != 0) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  // Skips either "C:" or the two leading backslashes, so both forms continue as a list of
  // components.
  const char* s = full + 2;
  bool resolving = true;
  while (*s != '\0') {
    while (*s == '\\') ++s;
    const char* start = s;
    while (*s != '\0' && *s != '\\') ++s;
    // Only trailing backslashes lead here, and the loop then ends; runs of backslashes add no
    // empty component.
    if (s == start) continue;
    // A device name is no file on disk.
    if (emu_is_device_name(start, static_cast<size_t>(s - start))) {
      free(out.data);
      *error = ERROR_INVALID_NAME;
      return nullptr;
    }
    if (append_component(&out, start, static_cast<size_t>(s - start), &resolving) != 0) {
      free(out.data);
      *error = ERROR_NOT_ENOUGH_MEMORY;
      return nullptr;
    }
  }
  return out.data;
}

extern "C" char* emu_path_to_linux_dup(const char* winname, DWORD* error) {
  DWORD dummy;
  if (error == nullptr) error = &dummy;
  char* full = emu_path_full_dup(winname, error);
  if (full == nullptr) return nullptr;
  char* linux_path = emu_path_linux_from_full(full, error);
  free(full);
  return linux_path;
}

extern "C" char* emu_path_to_linux_wdup(const char16_t* winname, DWORD* error) {
  DWORD dummy;
  if (error == nullptr) error = &dummy;
  char* name = emu_wide_name_dup(winname, error);
  if (name == nullptr) return nullptr;
  char* linux_path = emu_path_to_linux_dup(name, error);
  free(name);
  return linux_path;
}

// Takes ownership of linux_path and frees it whether or not it fits. The terminator needs room
// too: a path of 4 bytes needs an outsize of 5. A buffer that is too small is left untouched.
static int copy_out(char* linux_path, DWORD error, char* out, size_t outsize) {
  if (linux_path == nullptr) return static_cast<int>(error);
  size_t len = strlen(linux_path);
  int rc = 0;
  if (len >= outsize)
    rc = ERROR_INSUFFICIENT_BUFFER;
  else
    memcpy(out, linux_path, len + 1);
  free(linux_path);
  return rc;
}

extern "C" int emu_path_to_linux(const char* winname, char* out, size_t outsize) {
  // A null buffer is accepted with size 0; a name that converts then gives
  // ERROR_INSUFFICIENT_BUFFER, as no length is below 0.
  if (out == nullptr && outsize != 0) return ERROR_INVALID_PARAMETER;
  DWORD error = ERROR_SUCCESS;
  char* linux_path = emu_path_to_linux_dup(winname, &error);
  return copy_out(linux_path, error, out, outsize);
}

extern "C" int emu_path_to_linux_w(const char16_t* winname, char* out, size_t outsize) {
  if (out == nullptr && outsize != 0) return ERROR_INVALID_PARAMETER;
  DWORD error = ERROR_SUCCESS;
  char* linux_path = emu_path_to_linux_wdup(winname, &error);
  return copy_out(linux_path, error, out, outsize);
}
