// Installing and removing a clump's tracker. Until allocations are recorded
// the hook operations do nothing and every tracking id is 0.
#include "runtime/memory/debugmem/debugmem.h"
#include "runtime/memory/debugmem/debugmem_internal.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

uint32_t record_none(clump*, memmgr_debug_ops*, void*, const char*) { return 0; }
void realloc_none(clump*, memmgr_debug_ops*, uint32_t*, void*, const char*) {}
void release_none(clump*, memmgr_debug_ops*, uint32_t) {}
void check_none(clump*, memmgr_debug_ops*, void*) {}
void pause_none(clump*, memmgr_debug_ops*, int32_t) {}
void describe_none(clump*, memmgr_debug_ops*, uint32_t, char* text) {
  if (text != nullptr) text[0] = 0;
}

}  // namespace

debugmem_tracker* debugmem_tracker_of(clump* c) {
  memmgr_debug_ops** field = nullptr;
  if (!memmgr_clump_debug_ops(c, &field) || *field == nullptr) return nullptr;
  // Only a table whose start operation is ours is a tracker record.
  if ((*field)->start != memmgr_debug_tracking_start) return nullptr;
  return reinterpret_cast<debugmem_tracker*>(*field);
}

extern "C" void memmgr_debug_tracking_start(clump* c, int32_t index, void* unused) {
  (void)unused;
  memmgr_debug_ops** field = nullptr;
  // Fetching the field also turns the automatic size-class registration off.
  if (c == nullptr || !memmgr_clump_debug_ops(c, &field)) return;
  if (*field != nullptr) {
    if (memmgr_verbose()) {
      memmgr_info("memmgr_debug_tracking_start", "starting %d again?", (int)index);
      memmgr_break();
    }
    return;
  }
  debugmem_tracker* t = static_cast<debugmem_tracker*>(memmgr_getmem_internal(c, sizeof(debugmem_tracker)));
  if (t == nullptr) return;
  t->ops = {
      memmgr_debug_tracking_start, record_none, realloc_none, release_none, check_none, pause_none, describe_none};
  t->index = index;
  t->state = DEBUGMEM_RECORDING;
  t->context_data = nullptr;
  *field = &t->ops;
}

extern "C" void debugmem_stop(clump* c) {
  debugmem_tracker* t = debugmem_tracker_of(c);
  if (t == nullptr) return;
  memmgr_debug_ops** field = nullptr;
  memmgr_clump_debug_ops(c, &field);
  *field = nullptr;
  xar_free(&t->context_data);
  memmgr_freemem(t);
}
