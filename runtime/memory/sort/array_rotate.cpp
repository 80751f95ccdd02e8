// Rotation of an item array: the first k items move to the end.
#include <string.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/sort/sort.h"

// Rotates in place by saving the first k items, sliding the rest down and writing the saved ones
// behind them.
#define ROTATE_STACK_BYTES 400

extern "C" int32_t array_rotate(void* items, int32_t item_size, int32_t k, int32_t n) {
  if (items == nullptr || k < 0 || k >= n || item_size <= 0) return 0;
  if (k == 0) return 1;
  char* base = static_cast<char*>(items);
  uint64_t all = (uint64_t)n * (uint64_t)item_size;
  uint64_t head = (uint64_t)k * (uint64_t)item_size;
  char stack[ROTATE_STACK_BYTES];
  char* saved = all <= ROTATE_STACK_BYTES ? stack
                : head > MEMMGR_MAX_BLOCK ? nullptr
                                          : static_cast<char*>(memmgr_getmem((uint32_t)head));
  if (saved == nullptr) return 0;
  memcpy(saved, base, head);
  // The two ranges can overlap, hence memmove. With 5 items of 4 bytes and k 2, 12 bytes slide
  // down and the saved 8 land at offset 12.
  memmove(base, base + head, all - head);
  memcpy(base + (all - head), saved, head);
  if (saved != stack) memmgr_freemem(saved);
  return 1;
}
