// The process-heap pair.
#include "emu/win32/core/kernel.h"
#include "runtime/memory/alloc/btk_alloc.h"

// Blocks come from GetProcessHeap without zeroing, so btk_heap_free must release them, not free.
extern "C" void* btk_heap_alloc(size_t n) { return HeapAlloc(GetProcessHeap(), 0, n == 0 ? 1 : n); }

extern "C" void btk_heap_free(void* p) {
  if (p != nullptr) HeapFree(GetProcessHeap(), 0, p);
}
