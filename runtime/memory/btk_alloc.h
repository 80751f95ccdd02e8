// Allocation front ends: the memory-manager family over memmgr blocks, the
// replaceable base-library family behind three hooks, and the process heap.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* (*btk_malloc_fn)(size_t);
typedef void (*btk_free_fn)(void*);
typedef void* (*btk_realloc_fn)(void*, size_t);

// The three hooks behind btk_malloc/btk_free/btk_realloc. At load they hold
// the first-call functions; the base library's start-up installs the C
// runtime's malloc, free and realloc.
extern btk_malloc_fn btk_malloc_hook;
extern btk_free_fn btk_free_hook;
extern btk_realloc_fn btk_realloc_hook;

void* btk_malloc(size_t n);
void btk_free(void* p);
void* btk_realloc(void* p, size_t n);
void* btk_malloc_first(size_t n);
void btk_free_first(void* p);
void* btk_realloc_first(void* p, size_t n);

#ifdef __cplusplus
}
#endif
