// The set operations that follow from a set's find-or-insert, for the sets
// of this folder. find_or_insert(insert, found) returns the position and
// sets *found; the forms differ only in what they ask and return.
#pragma once
#include <stdint.h>

#include "runtime/memory/xarray/xarray_access.h"

namespace set_forms {

// Whether the item was there (inserting it when asked).
template <typename FindOrInsert>
int32_t found(const FindOrInsert& find_or_insert, int32_t insert) {
  int32_t was_there = 0;
  find_or_insert(insert, &was_there);
  return was_there;
}

// Removes the item when there; whether it was.
template <typename FindOrInsert>
int32_t remove(void* set, const FindOrInsert& find_or_insert) {
  int32_t was_there = 0;
  const int32_t at = find_or_insert(0, &was_there);
  if (was_there) xar_remove(set, at, 1);
  return was_there;
}

}  // namespace set_forms
