// The bounded copy every path operation starts with.
#include <string.h>

#include "binding/startup/report/tk_msg.h"
#include "runtime/platform/paths/pfu_path.h"

extern "C" int32_t pfu_path_copy(char* buffer, const char* path) {
  size_t length = path ? strlen(path) : 0;
  if (length >= PFU_PATH_SIZE) {
    // An over-long path becomes empty so that the caller's operation fails
    // on it instead of acting on a cut name.
    msg_report_fatal("WSTRCOPY_X", "OVERFLOW.");
    buffer[0] = '\0';
    return 0;
  }
  memcpy(buffer, path ? path : "", length + 1);
  return 1;
}
