// Walking a block of packed zero-terminated strings.
#include <string.h>

#include "runtime/text/btk_string.h"

extern "C" int32_t btk_next_packed_string(const char** cursor, int32_t* remaining, const char** out) {
  if (*remaining <= 0) return 0;
  // The terminator must lie inside the remaining bytes.
  const void* end = memchr(*cursor, '\0', static_cast<size_t>(*remaining));
  if (end == nullptr) return 0;
  int32_t used = static_cast<int32_t>(static_cast<const char*>(end) - *cursor) + 1;
  *out = *cursor;
  *cursor += used;
  *remaining -= used;
  return 1;
}
