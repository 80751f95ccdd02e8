// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND for a missing Linux path.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "emu/win32/files/path.h"

extern "C" DWORD emu_missing_path_error(const char* linux_path) {
  const char* slash = linux_path != nullptr ? strrchr(linux_path, '/') : nullptr;
  if (slash == nullptr) return ERROR_PATH_NOT_FOUND;
  // For "/x" the slash is the first character and the cut would leave an empty name, so "/" is
  // given instead; "/a/b" gives "/a".
  char* parent = slash == linux_path ? strdup("/") : strndup(linux_path, static_cast<size_t>(slash - linux_path));
  if (parent == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  struct stat st;
  // stat follows links, so a link to a folder counts as a parent; a plain file in that place gives
  // ERROR_PATH_NOT_FOUND.
  bool exists = stat(parent, &st) == 0 && S_ISDIR(st.st_mode);
  free(parent);
  return exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}
