// The replaceable allocation trio. Until the base library's start-up has
// run, each hook is a first-call function that runs the start-up (which
// installs the C runtime's functions) and calls through its hook again.
#include "runtime/memory/alloc/btk_alloc.h"
#include "runtime/platform/baselib/baselib.h"
#include "runtime/platform/baselib/btk_malloc.h"

btk_malloc_fn btk_malloc_hook = btk_malloc_first;
btk_free_fn btk_free_hook = btk_free_first;
btk_realloc_fn btk_realloc_hook = btk_realloc_first;

extern "C" void* btk_malloc(size_t n) { return btk_malloc_hook(n); }

extern "C" void btk_free(void* p) { btk_free_hook(p); }

extern "C" void* btk_realloc(void* p, size_t n) { return btk_realloc_hook(p, n); }

// A start-up that left a hook unchanged would bring the call back here
// forever; such a call fails instead.
extern "C" void* btk_malloc_first(size_t n) {
  baselib_start_hook();
  if (btk_malloc_hook == btk_malloc_first) return nullptr;
  return btk_malloc_hook(n);
}

extern "C" void btk_free_first(void* p) {
  baselib_start_hook();
  if (btk_free_hook != btk_free_first) btk_free_hook(p);
}

extern "C" void* btk_realloc_first(void* p, size_t n) {
  baselib_start_hook();
  if (btk_realloc_hook == btk_realloc_first) return nullptr;
  return btk_realloc_hook(p, n);
}
