// The checked copy of a path that every file-system operation starts with.
#include "runtime/platform/paths/pfu_path_internal.h"
#include "runtime/text/pro_strutil.h"

extern "C" PF_Status pfu_checked_path(char* buffer, const char* path) {
  if (!pfu_path_copy(buffer, path)) return PF_NAME_TOO_LONG;
  return buffer[0] != '\0' ? PF_OK : PF_NOT_EXIST;
}

extern "C" PF_Status pfu_native_path(char* buffer, const char* path) {
  PF_Status status = pfu_checked_path(buffer, path);
  if (status == PF_OK) pro_convert_separators(buffer, PRO_SEPARATORS_BACKSLASH, 0);
  return status;
}
