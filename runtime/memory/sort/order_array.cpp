// Permutation of items into the order of a sorted pointer array, one cycle
// at a time through a one-item buffer.
#include <string.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/search/search.h"

#define ORDER_STACK_ITEM 512

extern "C" void ORDER_ARRAY(int32_t n, void* items, void** pointers, int32_t item_size) {
  if (n < 0 || item_size <= 0) {
    memmgr_message("ORDER_ARRAY", "invalid input");
    return;
  }
  char* base = static_cast<char*>(items);
  size_t size = (size_t)item_size;
  char small[ORDER_STACK_ITEM];
  char* saved = size <= sizeof small ? small : static_cast<char*>(memmgr_getmem((uint32_t)size));
  if (saved == nullptr) return;
  for (int32_t k = 0; k < n; k++) {
    char* slot_k = base + (size_t)k * size;
    if (pointers[k] == slot_k) continue;
    memcpy(saved, slot_k, size);
    int32_t j = k;
    for (;;) {
      char* slot_j = base + (size_t)j * size;
      // Compared as numbers: the pointer may lie outside the items.
      uintptr_t offset = (uintptr_t)pointers[j] - (uintptr_t)base;
      bool item = (uintptr_t)pointers[j] >= (uintptr_t)base && offset % size == 0 && offset / size < (uintptr_t)n;
      int32_t next = item ? (int32_t)(offset / size) : k;
      // A pointer outside the items, or one to an item already placed (the
      // pointers are no permutation), closes the cycle instead of reading
      // outside the array or going round for ever.
      if (!item || (next != k && pointers[next] == base + (size_t)next * size)) {
        memmgr_message("ORDER_ARRAY", "invalid data");
        next = k;
      }
      char* from = base + (size_t)next * size;
      pointers[j] = slot_j;
      if (next == k) {
        memcpy(slot_j, saved, size);
        break;
      }
      memcpy(slot_j, from, size);
      j = next;
    }
  }
  if (saved != small) memmgr_freemem(saved);
}
