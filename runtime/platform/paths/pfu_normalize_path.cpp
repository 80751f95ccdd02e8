// Conversion between native separators and the portable '|'.
#include "runtime/platform/paths/pfu_path.h"
#include "runtime/text/pro_strutil.h"

extern "C" int32_t pfu_normalize_path(char* path) {
  char* p = path;
  for (; *p; ++p) {
    // A blank or a tab stops the conversion: the rest is left as it is.
    if (*p == ' ' || *p == '\t') return 0;
    if (*p == '/' || *p == '\\') *p = '|';
  }
  if (p > path && p[-1] == '|') p[-1] = '\0';
  return 1;
}

extern "C" void pfu_denormalize_path(char* path, int32_t type) {
  if (type == PRO_SEPARATORS_SLASH || type == PRO_SEPARATORS_BACKSLASH) pro_convert_separators(path, type, 0);
}
