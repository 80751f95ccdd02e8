// Joining the items of a narrow list with a separator into a caller's
// buffer of a given size: items join while they fit, and nothing is ever
// written at or past the size.
#include <string.h>

#include "runtime/text/pro_string_list.h"
#include "runtime/text/pro_string_list_internal.h"

extern "C" int32_t pro_string_list_join(pro_string_list list, int32_t start, const char* separator, int32_t size,
                                        char* output, int32_t* last) {
  if (start < 0) start = 0;
  if (separator == nullptr) separator = "";
  if (last != nullptr) *last = start - 1;
  if (output == nullptr || size < 1) return 0;
  const int64_t separator_length = (int64_t)strlen(separator);
  const int32_t n = pro_lists::count_of(list);
  // Each joined item is followed by the separator; the sum stays below the
  // size, so the terminator at `sum` is inside the buffer.
  int64_t sum = 0;
  int32_t i = start;
  for (; i < n; ++i) {
    const char* item = list[i] != nullptr ? list[i] : "";
    const int64_t item_length = (int64_t)strlen(item);
    if (sum + item_length + separator_length >= size) break;
    memcpy(output + sum, item, (size_t)item_length);
    memcpy(output + sum + item_length, separator, (size_t)separator_length);
    sum += item_length + separator_length;
  }
  if (i > start) sum -= separator_length;
  output[sum] = '\0';
  if (last != nullptr) *last = i - 1;
  return i >= n ? 1 : 0;
}
