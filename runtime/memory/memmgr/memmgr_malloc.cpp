// The C library's allocation interface over memory-manager blocks.
#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/memmgr/memmgr_malloc.h"

extern "C" void* memmgr_malloc(size_t n) {
  // The manager takes 32-bit sizes: a larger one must not be cut short.
  if (n > UINT32_MAX) return memmgr_out_of_memory();
  return memmgr_getmem(n == 0 ? 1 : (uint32_t)n);
}

extern "C" void memmgr_free(void* p) {
  if (p != nullptr) memmgr_freemem(p);
}

extern "C" void* memmgr_realloc(void* p, size_t n) {
  if (n > UINT32_MAX) return memmgr_out_of_memory();
  return memmgr_regetmem(p, n == 0 ? 1 : (uint32_t)n);
}
