// The user name of the process, for the logger.
#include <string.h>

#include "runtime/encoding/os/os_wrappers.h"
#include "runtime/platform/baselib_host.h"

namespace {

constexpr DWORD kNameBytes = 256;

}  // namespace

extern "C" int32_t btk_get_user_name(char* buffer, int32_t n) {
  if (buffer == nullptr || n <= 0) return 0;
  char name[kNameBytes];
  DWORD size = kNameBytes;
  if (!btk_GetUserName(name, &size)) return 0;
  name[kNameBytes - 1] = '\0';
  // The name cut to the caller's size, as bytes.
  const size_t length = strnlen(name, static_cast<size_t>(n) - 1);
  memcpy(buffer, name, length);
  buffer[length] = '\0';
  return 1;
}
