// Merge of two sorted xarrays into a new array of copies: a union that keeps
// one of each equal pair, preferring the first array's element.
#include <string.h>

#include "runtime/memory/memmgr.h"
#include "runtime/memory/search.h"
#include "runtime/memory/xarray_internal.h"

// Walks both inputs in step, copying the lesser head to the output until both run out, and returns
// the number written. Both must already be sorted in the order of compare. Elements are copied
// bytewise, so whatever they point to stays shared.
extern "C" int32_t merge_sorted_xarrays_copy(const void* a, const void* b,
                                             search_context_compare_fn compare, void* context,
                                             void* out, void* results) {
  const char* x = static_cast<const char*>(a);
  const char* y = static_cast<const char*>(b);
  int32_t size_a = 0, size_b = 0, step_a = 0, step_b = 0;
  int32_t na = 0, nb = 0;
  xar_params(&x, &size_a, &step_a, &na, nullptr);
  xar_params(&y, &size_b, &step_b, &nb, nullptr);
  if (x != nullptr && y != nullptr && size_a != size_b)
    memmgr_fatal("merge_sorted_xarrays", "unequal size");
  int32_t size = x != nullptr ? size_a : y != nullptr ? size_b : 8;
  int32_t step = step_a > step_b ? step_a : step_b;
  if (step == 0) step = 1;
  char* merged = static_cast<char*>(xar_alloc_global(na + nb, size, step));
  // Null is a failure only when there are elements to hold; out is then left unwritten.
  if (merged == nullptr && na + nb > 0) return 0;
  int32_t* outcome = nullptr;
  if (results != nullptr) {
    // Stays null if the outcome array cannot be allocated, while the merge still goes ahead.
    xar_store(results, nullptr);
    outcome = static_cast<int32_t*>(xar_alloc_global(na + nb, sizeof(int32_t), step));
  }
  int32_t i = 0, k = 0, written = 0;
  while (i < na || k < nb) {
    int32_t r = i < na && k < nb ? compare(x + (size_t)i * size, y + (size_t)k * size, context)
                : i < na        ? -1
                                : 1;
    const char* chosen = r <= 0 ? x + (size_t)i * size : y + (size_t)k * size;
    memcpy(merged + (size_t)written * size, chosen, size);
    if (outcome != nullptr) outcome[written] = r;
    written++;
    if (r <= 0) i++;
    // On 0 both sides advance: 1,3 merged with 3,5 writes 1,3,5 with outcomes negative, 0,
    // positive, so the room for 4 shrinks to 3.
    if (r >= 0) k++;
  }
  if (merged != nullptr) xar_resize(&merged, written);
  if (outcome != nullptr) {
    xar_resize(&outcome, written);
    xar_store(results, outcome);
  }
  xar_store(out, merged);
  return written;
}
