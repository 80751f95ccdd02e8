// Permutation of items into the order of a sorted pointer array, one cycle
// at a time through a one-item buffer.
#include <string.h>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/search/search.h"

#define ORDER_STACK_ITEM 512

namespace {

// The index of the item a pointer addresses, without a division per item:
// with size = d * 2^t (d odd), an offset is a multiple of the size exactly
// when its low t bits are 0 and (offset >> t) times the inverse of d modulo
// 2^64 is at most (2^64 - 1) / d; that product is then the quotient. Since
// that bound is at least 2^33 and n below 2^31, the test against n covers it.
struct item_index {
  uintptr_t base;
  uint64_t inverse;
  uint64_t low_mask;
  uint32_t shift;
  uint64_t count;

  item_index(const char* items, uint64_t size, int32_t n) : base((uintptr_t)items), count((uint64_t)n) {
    shift = (uint32_t)__builtin_ctzll(size);
    low_mask = ((uint64_t)1 << shift) - 1;
    uint64_t d = size >> shift;
    // Newton's steps double the correct low bits: 3, 6, 12, 24, 48, 96.
    uint64_t x = d;
    for (int step = 0; step < 5; step++) x *= 2 - d * x;
    inverse = x;
  }

  // The index, or count when the pointer is no item address (not a multiple
  // of the size from the start, or outside the n items).
  uint64_t of(const void* pointer) const {
    uintptr_t p = (uintptr_t)pointer;
    // Compared as numbers: the pointer may lie outside the items.
    if (p < base) return count;
    uint64_t offset = p - base;
    if (offset & low_mask) return count;
    uint64_t q = (offset >> shift) * inverse;
    return q < count ? q : count;
  }
};

// One item's copy, in a single move for the sizes that callers use most.
template <size_t Size>
struct fixed_copy {
  void operator()(char* to, const char* from, size_t) const { memcpy(to, from, Size); }
};
struct any_copy {
  void operator()(char* to, const char* from, size_t size) const { memcpy(to, from, size); }
};

template <typename Copy>
void follow_cycles(int32_t n, char* base, void** pointers, size_t size, char* saved, Copy copy) {
  const item_index index(base, size, n);
  for (int32_t k = 0; k < n; k++) {
    char* slot_k = base + (size_t)k * size;
    if (pointers[k] == slot_k) continue;
    copy(saved, slot_k, size);
    int32_t j = k;
    for (;;) {
      char* slot_j = base + (size_t)j * size;
      uint64_t at = index.of(pointers[j]);
      int32_t next = at < (uint64_t)n ? (int32_t)at : k;
      // A pointer outside the items, or one to an item already placed (the
      // pointers are no permutation), closes the cycle instead of reading
      // outside the array or going round for ever.
      if (at >= (uint64_t)n || (next != k && pointers[next] == base + (size_t)next * size)) {
        memmgr_message("ORDER_ARRAY", "invalid data");
        next = k;
      }
      pointers[j] = slot_j;
      if (next == k) {
        copy(slot_j, saved, size);
        break;
      }
      copy(slot_j, base + (size_t)next * size, size);
      j = next;
    }
  }
}

}  // namespace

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
  switch (size) {
    case 4: follow_cycles(n, base, pointers, size, saved, fixed_copy<4>()); break;
    case 8: follow_cycles(n, base, pointers, size, saved, fixed_copy<8>()); break;
    case 12: follow_cycles(n, base, pointers, size, saved, fixed_copy<12>()); break;
    case 16: follow_cycles(n, base, pointers, size, saved, fixed_copy<16>()); break;
    case 24: follow_cycles(n, base, pointers, size, saved, fixed_copy<24>()); break;
    case 32: follow_cycles(n, base, pointers, size, saved, fixed_copy<32>()); break;
    default: follow_cycles(n, base, pointers, size, saved, any_copy()); break;
  }
  if (saved != small) memmgr_freemem(saved);
}
