// Names Windows keeps for devices, and the names found on disk that a
// Windows name can stand for.
#include <string.h>
#include <strings.h>

#include "emu/win32/files/file_internal.h"
#include "emu/win32/core/utf.h"

extern "C" BOOL emu_is_device_name(const char* component, size_t len) {
  // The device is the part before the first dot, blanks after it ignored.
  size_t base = 0;
  while (base < len && component[base] != '.') ++base;
  while (base > 0 && component[base - 1] == ' ') --base;
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices)
    if (base == strlen(device) && strncasecmp(component, device, base) == 0) return TRUE;
  if (base == 4 && (strncasecmp(component, "COM", 3) == 0 || strncasecmp(component, "LPT", 3) == 0))
    return component[3] >= '1' && component[3] <= '9';
  return FALSE;
}

extern "C" BOOL emu_name_is_listable(const char* name) {
  const size_t n = strlen(name);
  if (n == 0 || name[n - 1] == '.' || name[n - 1] == ' ') return FALSE;
  for (size_t i = 0; i < n;) {
    uint32_t cp;
    const size_t len = emu_utf8_decode(name + i, n - i, &cp);
    if (len == 0 || cp < 0x20 || (cp < 0x80 && strchr("<>:\"/\\|?*", static_cast<int>(cp)) != nullptr)) return FALSE;
    i += len;
  }
  return !emu_is_device_name(name, n);
}
