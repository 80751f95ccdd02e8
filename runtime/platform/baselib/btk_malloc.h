// The replaceable base-library allocation trio and the first-call functions
// its hooks hold until the base library's start-up has run.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Each calls through its hook (runtime/memory/alloc/btk_alloc.h).
void* btk_malloc(size_t n);
void btk_free(void* p);
void* btk_realloc(void* p, size_t n);
// Each runs the start-up, then calls through its hook again.
void* btk_malloc_first(size_t n);
void btk_free_first(void* p);
void* btk_realloc_first(void* p, size_t n);

#ifdef __cplusplus
}
#endif
