// Changing the current directory.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/platform/paths/pfu_path_internal.h"

// Changes the current directory to a portable path, converted to native form first; a failed
// conversion changes nothing.
extern "C" PF_Status pfu_chdir(const char* path) {
  char native[PFU_PATH_SIZE];
  PF_Status status = pfu_native_path(native, path);
  if (status != PF_OK) return status;
  return btk_chdir(native) == 0 ? PF_OK : pfu_errno_to_status();
}
