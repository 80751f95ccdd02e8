// The C-runtime entry points behind the memory manager. They are reached
// through this table so that tests can make the C runtime run out of memory.
// Other folders include runtime/memory/memmgr/memmgr.h.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct memmgr_crt_ops {
  void* (*malloc)(size_t n);
  void* (*calloc)(size_t count, size_t n);
  void* (*realloc)(void* p, size_t n);
  void (*free)(void* p);
};

// Starts as the C runtime's malloc, calloc, realloc and free.
extern memmgr_crt_ops memmgr_crt;

#ifdef __cplusplus
}
#endif
