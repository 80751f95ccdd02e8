// Directory test with one trailing delimiter removed and the system's
// critical-error boxes off while it runs.
#include "runtime/fileutil/is_directory.h"

#include <string.h>

#include "emu/win32/win32.h"

static const UINT kFailCriticalErrors = 1;

extern "C" int32_t is_directory(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  char copy[MAX_PATH * 4];
  size_t n = strlen(path);
  if (n >= sizeof copy) return 0;
  memcpy(copy, path, n + 1);
  // Keep a drive root ("c:\") intact; strip one trailing delimiter elsewhere.
  if (n > 1 && (copy[n - 1] == '\\' || copy[n - 1] == '/') && !(n == 3 && copy[1] == ':')) copy[n - 1] = '\0';

  UINT previous = SetErrorMode(kFailCriticalErrors);
  DWORD attributes = GetFileAttributesA(copy);
  SetErrorMode(previous);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}
