// Windows name -> absolute, folded Windows form, against the current
// directories.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/files/path_state.h"
#include "emu/win32/files/path.h"

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

bool is_forbidden(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // Compared as unsigned, since bytes from 0x80 up (parts of UTF-8 letters) would be negative in a
  // signed char and pass for control characters.
  return u < 0x20 || strchr("<>:\"|?*", c) != nullptr;
}

// A component of the result.
struct Component {
  // Points into the caller's name or the base string and is not terminated at len, so both must
  // outlive the list.
  const char* text;
  size_t len;
};

struct Components {
  Component* items;
  size_t count;
  size_t cap;
};

bool push(Components* p, const char* text, size_t len) {
  if (p->count == p->cap) {
    size_t cap = p->cap ? p->cap * 2 : 16;
    // Kept apart from p->items until it is known to be good: when realloc fails the old array is
    // still valid, and emu_path_full_dup frees it.
    Component* grown = static_cast<Component*>(realloc(p->items, cap * sizeof(Component)));
    if (grown == nullptr) return false;
    p->items = grown;
    p->cap = cap;
  }
  p->items[p->count++] = Component{text, len};
  return true;
}

// Root of a full Windows form: "X:" or "\\server\share"; returns its length.
size_t full_root_len(const char* full) {
  if (full[1] == ':') return 2;
  size_t i = 2;
  // Stops at the second backslash after the leading pair: in "\\srv\share\a" those stand at 5 and
  // 11, so the root is 11 long. Without a second one the whole text is root.
  for (int seps = 0; full[i] != '\0'; ++i)
    if (full[i] == '\\' && ++seps == 2) break;
  return i;
}

// Pushes the components of an already folded full form (after its root).
bool push_base(Components* p, const char* full, size_t rootlen) {
  const char* s = full + rootlen;
  while (*s != '\0') {
    while (*s == '\\') ++s;
    const char* start = s;
    while (*s != '\0' && *s != '\\') ++s;
    if (s > start && !push(p, start, static_cast<size_t>(s - start))) return false;
  }
  return true;
}

// Folds the components of name text s into p; ERROR_INVALID_NAME for
// forbidden characters.
DWORD push_name(Components* p, const char* s) {
  size_t n = strlen(s);
  // Decides below whether the last component loses all its trailing dots and spaces: "a.. "
  // becomes "a", while in "a..\" the component stays "a..".
  bool trailing_sep = n > 0 && is_sep(s[n - 1]);
  size_t i = 0;
  while (i < n) {
    while (i < n && is_sep(s[i])) ++i;
    size_t start = i;
    while (i < n && !is_sep(s[i])) {
      if (is_forbidden(s[i])) return ERROR_INVALID_NAME;
      ++i;
    }
    size_t len = i - start;
    if (len == 0) break;
    const char* text = s + start;
    bool last = i >= n;
    if (len == 1 && text[0] == '.') continue;
    if (len == 2 && text[0] == '.' && text[1] == '.') {
      // The list may already hold the current directory's components, so ".." climbs those too:
      // "..\x" in C:\a\b gives C:\a\x.
      if (p->count > 0) --p->count;  // clamped at the root
      continue;
    }
    // Applies to any component, so "a.\b" becomes "a\b"; a component ending in two dots is left
    // alone here.
    if (len >= 2 && text[len - 1] == '.' && text[len - 2] != '.') --len;
    if (last && !trailing_sep)
      while (len > 0 && (text[len - 1] == '.' || text[len - 1] == ' ')) --len;
    // A last component made of dots and spaces alone, such as "...", has been trimmed to nothing
    // and adds no component.
    if (len == 0) continue;
    if (!push(p, text, len)) return ERROR_NOT_ENOUGH_MEMORY;
  }
  return ERROR_SUCCESS;
}

}  // namespace

extern "C" char* emu_path_full_dup(const char* name, DWORD* error) {
  DWORD dummy;
  if (error == nullptr) error = &dummy;
  if (name == nullptr) {
    *error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  if (name[0] == '\0') {
    *error = ERROR_PATH_NOT_FOUND;
    return nullptr;
  }
  emu_strbuf root = {nullptr, 0, 0};  // "X:" or "\\server\share"
  char* base = nullptr;               // full form whose components come first
  const char* rest = name;
  DWORD err = ERROR_SUCCESS;
  if (is_sep(name[0]) && is_sep(name[1])) {
    const char* server = name + 2;
    size_t server_len = 0;
    while (server[server_len] != '\0' && !is_sep(server[server_len])) ++server_len;
    // Steps over one separator only, so "\\srv" and "\\srv\\x" both come out with an empty share
    // and are refused below.
    const char* share = server + server_len + (server[server_len] != '\0' ? 1 : 0);
    size_t share_len = 0;
    while (share[share_len] != '\0' && !is_sep(share[share_len])) ++share_len;
    rest = share + share_len;
    for (size_t k = 0; k < server_len; ++k)
      if (is_forbidden(server[k])) err = ERROR_INVALID_NAME;
    for (size_t k = 0; k < share_len; ++k)
      if (is_forbidden(share[k])) err = ERROR_INVALID_NAME;
    // Server and share go into the root, which push_name never folds, so "." and ".." must be
    // refused here.
    if (server_len == 0 || share_len == 0 || (server_len == 1 && server[0] == '.') ||
        (server_len == 2 && server[0] == '.' && server[1] == '.') || (share_len == 1 && share[0] == '.') ||
        (share_len == 2 && share[0] == '.' && share[1] == '.'))
      err = ERROR_INVALID_NAME;
    if (err == ERROR_SUCCESS &&
        (emu_strbuf_append(&root, "\\\\", 2) != 0 || emu_strbuf_append(&root, server, server_len) != 0 ||
         emu_strbuf_append(&root, "\\", 1) != 0 || emu_strbuf_append(&root, share, share_len) != 0))
      err = ERROR_NOT_ENOUGH_MEMORY;
  } else if (((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':') {
    // Clearing bit 0x20 makes an ASCII letter upper-case: 'c' (0x63) becomes 'C' (0x43).
    char drive[2] = {static_cast<char>(name[0] & ~0x20), ':'};
    rest = name + 2;
    if (emu_strbuf_append(&root, drive, 2) != 0)
      err = ERROR_NOT_ENOUGH_MEMORY;
    else if (!is_sep(rest[0]))
      base = emu_path_state_cwd(drive[0], &err);  // drive-relative
  } else {
    // Letter 0 asks for the current directory itself, which may be on a share; its root then
    // serves as the root of the result.
    base = emu_path_state_cwd(0, &err);
    if (base != nullptr && emu_strbuf_append(&root, base, full_root_len(base)) != 0) err = ERROR_NOT_ENOUGH_MEMORY;
    // The root has been copied out by now, so dropping base loses only the directory part, which a
    // rooted name does not use.
    if (base != nullptr && is_sep(name[0])) {  // rooted on the current drive or share
      free(base);
      base = nullptr;
    }
  }
  Components comps = {nullptr, 0, 0};
  // The base goes in before the name, so that the name's components follow it and its ".." can
  // remove them.
  if (err == ERROR_SUCCESS && base != nullptr && !push_base(&comps, base, full_root_len(base)))
    err = ERROR_NOT_ENOUGH_MEMORY;
  if (err == ERROR_SUCCESS) err = push_name(&comps, rest);
  emu_strbuf out = {nullptr, 0, 0};
  if (err == ERROR_SUCCESS && emu_strbuf_append(&out, root.data, root.len) != 0) err = ERROR_NOT_ENOUGH_MEMORY;
  for (size_t k = 0; err == ERROR_SUCCESS && k < comps.count; ++k)
    if (emu_strbuf_append(&out, "\\", 1) != 0 || emu_strbuf_append(&out, comps.items[k].text, comps.items[k].len) != 0)
      err = ERROR_NOT_ENOUGH_MEMORY;
  // With no components left the root still needs its separator: "C:" becomes "C:\".
  if (err == ERROR_SUCCESS && comps.count == 0 && emu_strbuf_append(&out, "\\", 1) != 0) err = ERROR_NOT_ENOUGH_MEMORY;
  // Freed only now that the result is built, because the components' texts point into base. Every
  // path past the early checks, failed or not, comes through here.
  free(comps.items);
  free(base);
  free(root.data);
  if (err != ERROR_SUCCESS) {
    free(out.data);
    *error = err;
    return nullptr;
  }
  return out.data;
}
