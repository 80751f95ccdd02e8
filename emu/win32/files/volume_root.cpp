// Roots of drives and shares as the volume calls take them.
#include <stdlib.h>
#include <string.h>

#include "emu/win32/files/file_internal.h"

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

// Length of a run of characters up to a separator or the end.
size_t run(const char* s) {
  size_t n = 0;
  while (s[n] != '\0' && !is_sep(s[n])) ++n;
  return n;
}

}  // namespace

extern "C" char* emu_current_root_dup(DWORD* error) {
  char* cwd = emu_path_state_cwd(0, error);
  if (cwd == nullptr) return nullptr;
  // "X:\..." keeps "X:\"; "\\server\share..." keeps the share and gains
  // a separator.
  if (cwd[1] == ':') {
    cwd[3] = '\0';
    return cwd;
  }
  size_t end = 2 + run(cwd + 2);
  end += 1 + run(cwd + end + 1);
  char* root = static_cast<char*>(malloc(end + 2));
  if (root == nullptr) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
  } else {
    memcpy(root, cwd, end);
    root[end] = '\\';
    root[end + 1] = '\0';
  }
  free(cwd);
  return root;
}

extern "C" BOOL emu_is_root_form(const char* name) {
  const char c = static_cast<char>(name[0] | 0x20);
  if (c >= 'a' && c <= 'z' && name[1] == ':') return name[2] == '\0' || (is_sep(name[2]) && name[3] == '\0');
  if (!is_sep(name[0]) || !is_sep(name[1])) return FALSE;
  const char* server = name + 2;
  const size_t server_len = run(server);
  if (server_len == 0 || server[server_len] == '\0') return FALSE;
  const char* share = server + server_len + 1;
  const size_t share_len = run(share);
  if (share_len == 0) return FALSE;
  return share[share_len] == '\0' || (share[share_len + 1] == '\0');
}
