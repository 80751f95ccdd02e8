// Array creation and release.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray_access.h"

// Steps from this value on are stored as 120.
#define XAR_STEP_LIMIT 138
#define XAR_STEP_CAPPED 120

extern "C" void* xar_alloc(clump* owner, int32_t count, int32_t elem_size, int32_t step) {
  if (count == 0 && step == 0) return nullptr;
  // The element size must fit the header's 16 bits.
  if (count < 0 || elem_size <= 0 || elem_size > UINT16_MAX || step <= 0) memmgr_fatal("xar_alloc", "invalid request");
  if (step >= XAR_STEP_LIMIT) step = XAR_STEP_CAPPED;
  uint64_t bytes = (uint64_t)(count > 0 ? count : 1) * (uint64_t)elem_size + sizeof(xar_header);
  if (bytes > XAR_LARGE_BYTES) {
    xar_settle_large_decision();
    if (count > XAR_MAX_COUNT) memmgr_fatal("xar_alloc", "too large");
  }
  // Beyond what one block can hold, the request fails as out of memory.
  char* block = bytes > MEMMGR_MAX_BLOCK ? static_cast<char*>(memmgr_out_of_memory())
                                         : static_cast<char*>(memmgr_getmem_in_clump(owner, (uint32_t)bytes));
  if (block == nullptr) return xar_out_of_memory("xar_alloc", "out of memory");
  xar_header* h = reinterpret_cast<xar_header*>(block);
  h->count = count;
  h->elem_size = (uint16_t)elem_size;
  h->step = (uint8_t)step;
  h->mark = XAR_MARK;
  return block + sizeof(xar_header);
}

extern "C" void* xar_alloc_global(int32_t count, int32_t elem_size, int32_t step) {
  return xar_alloc(nullptr, count, elem_size, step);
}

extern "C" void xar_free(void* array) {
  char* data = xar_load(array);
  if (data == nullptr) return;
  xar_checked(data, "xar_free");
  memmgr_freemem(data - sizeof(xar_header));
  xar_store(array, nullptr);
}
