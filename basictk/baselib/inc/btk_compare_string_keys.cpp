// btk_compare_string_keys: the order of string-keyed rows.
#include <string.h>

#include "basictk/baselib/inc/btkmap.h"

int32_t btk_compare_string_keys(const void* key, const void* element) {
  const char* a = *static_cast<const char* const*>(key);
  const char* b = *static_cast<const char* const*>(element);
  // strcmp compares as unsigned char, which is the order wanted.
  int r = strcmp(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
