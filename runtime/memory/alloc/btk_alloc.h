// Allocation front ends: the three hooks behind the replaceable base-library
// family, and the process heap.
#pragma once
#include <stdbool.h>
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

// The process heap; a size of 0 asks for 1 byte; freeing null does nothing.
void* btk_heap_alloc(size_t n);
void btk_heap_free(void* p);

// True with the value stored in *value when the variable is set; false, and
// *value untouched, otherwise.
bool btk_get_env_var(const char* name, char** value);

#ifdef __cplusplus
}
#endif
