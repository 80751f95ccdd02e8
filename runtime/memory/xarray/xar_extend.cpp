// Growth. An array grows in place while its capacity lasts. Otherwise the
// step byte decides the new capacity: steps 0-127 add that many elements and
// then rise by about an eighth; steps 128-137 grow by C >> (step - 128).
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray_access.h"

#define XAR_GEOMETRIC 128
#define XAR_SETTLED_STEP 131

// The element room the array may grow to: one block, less its header.
#define XAR_MAX_CAPACITY (MEMMGR_MAX_BLOCK - sizeof(xar_header))

struct growth {
  uint64_t capacity;
  uint8_t step;
};

static growth next_capacity(uint64_t capacity, uint64_t need, uint32_t elem_size, uint8_t step) {
  growth g;
  g.step = step;
  uint64_t proposed;
  if (step >= XAR_GEOMETRIC) {
    // Stored steps stop at 137; the cap only guards a damaged header.
    uint32_t shift = step - XAR_GEOMETRIC < 63 ? step - XAR_GEOMETRIC : 63;
    proposed = capacity + (capacity >> shift);
  } else {
    proposed = capacity + (uint64_t)step * elem_size;
    uint32_t next = step + step / 8 + 1;
    g.step = next >= XAR_GEOMETRIC ? XAR_SETTLED_STEP : (uint8_t)next;
  }
  if (need < proposed) {
    // Near the block limit the proposal shrinks to what a block can hold.
    if (proposed > XAR_MAX_CAPACITY) proposed = XAR_MAX_CAPACITY;
    g.capacity = proposed / elem_size * elem_size;
    if (g.capacity < need) g.capacity = need;
  } else {
    g.capacity = need;
  }
  return g;
}

extern "C" void* xar_extend(void* array, int32_t n) {
  if (n < 0) memmgr_fatal("xar_extend", "invalid request");
  if (n == 0) return nullptr;
  char* data = xar_load(array);
  // Growing needs an existing array: its element size is in the header.
  if (data == nullptr) memmgr_fatal("xar_extend", "invalid request");
  xar_header* h = xar_checked(data, "xar_extend");
  uint32_t size = h->elem_size;
  int64_t old_count = h->count;
  int64_t new_count = old_count + n;
  uint64_t need = (uint64_t)new_count * size;
  if (need + sizeof(xar_header) > XAR_LARGE_BYTES) {
    xar_settle_large_decision();
    if (new_count > XAR_MAX_COUNT) return xar_out_of_memory("xar_extend", "too large");
  }
  uint64_t capacity = (uint64_t)xar_capacity(data);
  if (need <= capacity) {
    h->count = (int32_t)new_count;
    return data + (size_t)old_count * size;
  }
  if (need > XAR_MAX_CAPACITY) {
    // More than one block can hold: out of memory, as the manager says.
    memmgr_out_of_memory();
    return xar_out_of_memory("xar_extend", "out of memory");
  }
  growth g = next_capacity(capacity, need, size, h->step);
  char* block =
      static_cast<char*>(memmgr_regetmem(data - sizeof(xar_header), (uint32_t)(g.capacity + sizeof(xar_header))));
  if (block == nullptr) return xar_out_of_memory("xar_extend", "out of memory");
  // The count and step change only once the room is there.
  h = reinterpret_cast<xar_header*>(block);
  h->count = (int32_t)new_count;
  h->step = g.step;
  data = block + sizeof(xar_header);
  xar_store(array, data);
  return data + (size_t)old_count * size;
}
