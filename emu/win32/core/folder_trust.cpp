// Whether a folder and the folders above it are closed to other users.
#include "emu/win32/core/folder_trust.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Why the folder whose status st is could be changed by others; null when
// it cannot. Root's folders are trusted above (/, /home, /tmp), the
// caller's own only where the folder must be closed.
const char* why_of(const struct stat& st, bool self, int policy) {
  if (!S_ISDIR(st.st_mode)) return "not a folder";
  const bool closed = self && policy == EMU_FOLDER_CLOSED;
  if (st.st_uid != geteuid() && (closed || st.st_uid != 0)) return "owned by another user";
  // With the sticky bit others may add their entries but not rename or
  // remove the caller's: a folder above, or a temporary folder, serves.
  if ((st.st_mode & S_ISVTX) != 0 && !closed) return nullptr;
  if ((st.st_mode & S_IWOTH) != 0) return "anyone may write to it";
  if ((st.st_mode & S_IWGRP) != 0) return "its group may write to it";
  return nullptr;
}

void note(const std::string& folder, char* where, size_t size) {
  if (where == nullptr || size == 0) return;
  const size_t n = folder.size() < size ? folder.size() : size - 1;
  memcpy(where, folder.data(), n);
  where[n] = '\0';
}

// Each folder from the root down to path, looked up as spelt (links
// followed, so each link's target is checked where the link stands).
const char* walk(const std::string& path, int policy, char* where, size_t size, int* missing) {
  for (size_t at = 1;; ++at) {
    at = path.find('/', at);
    const bool last = at == std::string::npos;
    const std::string folder = last ? path : path.substr(0, at);
    if (!folder.empty()) {
      struct stat st;
      // A link someone else put in a shared folder could be pointed
      // elsewhere at any time, whatever it leads to now.
      if (lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != geteuid() && st.st_uid != 0) {
        note(folder, where, size);
        return "a link of another user";
      }
      if (stat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
          *missing = 1;
          return nullptr;
        }
        note(folder, where, size);
        return strerror(errno);
      }
      const char* why = why_of(st, last, policy);
      if (why != nullptr) {
        note(folder, where, size);
        return why;
      }
    }
    if (last) return nullptr;
  }
}

}  // namespace

extern "C" const char* emu_folder_others_control(const char* path, int policy, char* where, size_t size, int* missing) {
  *missing = 0;
  if (path == nullptr || path[0] != '/') {
    note(path != nullptr ? path : "", where, size);
    return "not a full path";
  }
  std::string spelt = path;
  while (spelt.size() > 1 && spelt.back() == '/') spelt.pop_back();
  const char* why = walk(spelt, policy, where, size, missing);
  if (why != nullptr || *missing != 0) return why;
  // The same folders once more where links led: a link's target may lie
  // below a folder that the spelt name never passes.
  char resolved[PATH_MAX];
  if (realpath(spelt.c_str(), resolved) == nullptr) {
    note(spelt, where, size);
    return strerror(errno);
  }
  return spelt == resolved ? nullptr : walk(resolved, policy, where, size, missing);
}
