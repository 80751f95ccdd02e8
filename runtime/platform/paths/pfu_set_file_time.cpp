// Setting a file's access and modification times.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/platform/os_family.h"
#include "runtime/platform/paths/pfu_path_internal.h"
#include "runtime/text/pro_strutil.h"

// Gives a file one value, in seconds since 1970, as both its access and its modification time,
// once the path is checked and its separators suit the running system family.
extern "C" PF_Status pfu_set_file_time(const char* path, int32_t time) {
  char native[PFU_PATH_SIZE];
  PF_Status status = pfu_checked_path(native, path);
  if (status != PF_OK) return status;
  pro_convert_separators(native, pro_os_is_not_nt() ? PRO_SEPARATORS_SLASH : PRO_SEPARATORS_BACKSLASH, 0);
  struct __utimbuf64 times = {time, time};
  return btk_utime(native, &times) == 0 ? PF_OK : pfu_errno_to_status();
}
