// The base library's start-up. For now it installs the C runtime's
// allocator behind the btk_malloc family; the machine facts, limits, error
// names and its critical sections join it with the platform services.
#include <stdlib.h>

#include "runtime/memory/btk_alloc.h"
#include "runtime/platform/baselib.h"

static int32_t g_status = 33;

static int32_t baselib_status(void) { return g_status; }

btk_init_hook_fn btk_baselib_init_hook = btk_baselib_init;

extern "C" int32_t btk_baselib_init(void) {
  // First step: later calls through the hook only read the status.
  btk_baselib_init_hook = baselib_status;
  btk_malloc_hook = malloc;
  btk_free_hook = free;
  btk_realloc_hook = realloc;
  g_status = 0;
  return 0;
}
