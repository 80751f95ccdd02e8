// Taking a path apart: directory part and base name.
#include <string.h>

#include "runtime/platform/paths/pfu_path.h"

// Cuts a path at its last separator, whichever of the three kinds it is, into a directory and a
// base name. pfu_split_path writes its results through put, which passes over a null output;
// pfu_base_name copies nothing and returns a pointer into the caller's string. pfu_dir_part builds
// on the split and needs a directory buffer.
static int is_separator(char c) { return c == '|' || c == '\\' || c == '/'; }

static const char* last_separator(const char* path) {
  const char* last = nullptr;
  for (const char* p = path; *p; ++p)
    if (is_separator(*p)) last = p;
  return last;
}

static void put(char* out, const char* text, size_t length) {
  if (out == nullptr) return;
  memcpy(out, text, length);
  out[length] = '\0';
}

extern "C" PF_Status pfu_split_path(const char* path, char* directory, char* base) {
  char copy[PFU_PATH_SIZE];
  // Copied before the outputs are cleared, so either output may be the buffer that path lies in.
  int32_t fitted = pfu_path_copy(copy, path);
  put(directory, "", 0);
  put(base, "", 0);
  if (!fitted) return PF_NAME_TOO_LONG;
  const char* separator = last_separator(copy);
  if (separator == nullptr) {
    put(base, copy, strlen(copy));
    return PF_OK;
  }
  const char* name = separator + 1;
  put(base, name, strlen(name));
  // A separator at the start or after a drive's ':' is the root, which the
  // directory part keeps ("|", "c:|").
  size_t at = (size_t)(separator - copy);
  if (at == 0 || copy[at - 1] == ':') {
    put(directory, copy, at + 1);
    return *name ? PF_OK : PF_ROOT_NO_PARENT;
  }
  // The separator itself is dropped: "a|b" gives "a" and "b", while "a|b|" gives "a|b" and an
  // empty base name.
  put(directory, copy, at);
  return PF_OK;
}

extern "C" PF_Status pfu_dir_part(const char* path, char* directory, char* base) {
  PF_Status status = pfu_split_path(path, directory, base);
  if (status != PF_OK || directory[0] != '\0') return status;
  return pfu_get_cwd(directory);
}

extern "C" char* pfu_base_name(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  const char* separator = last_separator(path);
  return const_cast<char*>(separator ? separator + 1 : path);
}
