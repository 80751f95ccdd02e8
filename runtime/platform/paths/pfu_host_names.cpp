// The host's computer and user names, with a default when the system
// cannot tell.
#include <string.h>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/paths/pfu_path.h"

// Asks the system for a name through the given function and falls back to a fixed text, cut to fit
// with its terminator: size 4 turns "UnknownUser" into "Unk". The result is 1 only for the
// system's own answer.
static int32_t name_or_default(BOOL (*ask)(LPSTR, LPDWORD), char* buffer, int32_t size, const char* fallback) {
  if (size <= 0) return 0;
  DWORD length = (DWORD)size;
  if (ask(buffer, &length)) return 1;
  size_t n = strlen(fallback);
  if (n > (size_t)size - 1) n = (size_t)size - 1;
  memcpy(buffer, fallback, n);
  buffer[n] = '\0';
  return 0;
}

extern "C" int32_t pfu_get_computer_name(char* buffer, int32_t size) {
  return name_or_default(btk_GetComputerName, buffer, size, "UnknownComputer");
}

extern "C" int32_t pfu_get_user_name(char* buffer, int32_t size) {
  return name_or_default(btk_GetUserName, buffer, size, "UnknownUser");
}
