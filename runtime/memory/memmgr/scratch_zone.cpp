// The scratch zone: one process-wide zone for short-lived pieces, owned by
// the thread that makes it.
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/memmgr/pool.h"

static mem_zone* g_scratch_zone = nullptr;

extern "C" mem_zone* scratch_zone_create(void) {
  // A second create keeps the zone there is instead of losing it.
  if (g_scratch_zone == nullptr)
    g_scratch_zone = mem_zone_create(memmgr_current_clump(), SCRATCH_ZONE_BLOCK, MEM_ZONE_OWNED | MEM_ZONE_OVERSIZE);
  return g_scratch_zone;
}

extern "C" void* scratch_getmem(int32_t n) {
  if (n <= 0) {
    mem_zone_reset(g_scratch_zone);
    return nullptr;
  }
  if (g_scratch_zone == nullptr && scratch_zone_create() == nullptr) return nullptr;
  return mem_zone_getmem(g_scratch_zone, (uint32_t)n);
}

extern "C" void scratch_zone_destroy(void) {
  mem_zone_free(g_scratch_zone);
  g_scratch_zone = nullptr;
}

extern "C" void scratch_zone_forget(void) { g_scratch_zone = nullptr; }

extern "C" void scratch_zone_detach(void) { g_scratch_zone = nullptr; }
