// Moving one element to another index.
#include "runtime/memory/ptrarray/ptrarray.h"

// Moves an element by inserting a copy at the destination and then removing the original.
extern "C" int32_t xar_move_item(void* array, int32_t from, int32_t to) {
  int32_t count = xar_count(array);
  if (from < 0 || from >= count || to < 0 || to >= count) return XAR_BAD_INDEX;
  if (from == to) return 0;
  if (xar_replicate(array, from, from < to ? to + 1 : to) == nullptr) return 0;
  // The insertion shifts the original only when it lands before it: moving 3 to 1 removes index 4,
  // moving 1 to 3 removes index 1.
  xar_remove(array, from >= to ? from + 1 : from, 1);
  return 0;
}
