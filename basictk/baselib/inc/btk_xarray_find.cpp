// btkXArrayImpl::Find: binary search with signed bounds, so that a key
// before the first element ends with hi = -1 rather than wrapping around.
#include "basictk/baselib/inc/btkxarray.h"

bool btkXArrayImpl::Find(const void* key, btk_compare_fn compare, int32_t* position) const {
  int32_t lo = 0;
  int32_t hi = static_cast<int32_t>(count) - 1;
  int32_t mid = 0;
  bool match = false;
  while (lo <= hi && !match) {
    mid = static_cast<int32_t>((static_cast<uint32_t>(lo) + static_cast<uint32_t>(hi)) / 2);
    int32_t r = compare(key, ElementAt(static_cast<uint32_t>(mid)));
    // Only the sign matters; flipping it avoids negating INT32_MIN.
    if (direction == -1) r = r > 0 ? -1 : (r < 0 ? 1 : 0);
    if (r >= 1) {
      lo = mid + 1;
      mid = lo;
    } else if (r < 0) {
      hi = mid - 1;
    } else {
      match = true;
    }
  }
  if (position != nullptr) *position = mid;
  return match;
}
