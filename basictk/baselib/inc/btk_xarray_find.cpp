// btkXArrayImpl::Find: the halving of the runtime's searches over the
// elements, in the array's direction.
#include "basictk/baselib/inc/btkxarray.h"
#include "runtime/memory/search/search.h"

bool btkXArrayImpl::Find(const void* key, btk_compare_fn compare, int32_t* position) const {
  int32_t at = 0;
  const bool match = search_halving(
      static_cast<int32_t>(count),
      [&](int32_t mid) {
        const int32_t r = compare(key, ElementAt(static_cast<uint32_t>(mid)));
        // Only the sign matters; flipping it avoids negating INT32_MIN.
        return direction == -1 ? (r > 0 ? -1 : (r < 0 ? 1 : 0)) : r;
      },
      &at);
  if (position != nullptr) *position = at;
  return match;
}
