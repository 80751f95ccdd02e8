// The registry of application trackers: a fixed table of four, filled in
// registration order and never emptied. The tracker calls them for every
// allocation it records.
#include "binding/startup/tk_dbg.h"
#include "runtime/memory/debugmem/debugmem_internal.h"

namespace {

debugmem_app_tracker g_trackers[DEBUGMEM_MAX_APP_TRACKERS];
int32_t g_count = 0;

}  // namespace

extern "C" void debugmem_add_app_tracker(debugmem_app_snapshot_fn snapshot, debugmem_app_free_fn free_data,
                                         debugmem_app_print_fn print, debugmem_app_compare_fn compare, void* context) {
  if (g_count >= DEBUGMEM_MAX_APP_TRACKERS) {
    dbg_err_crash_fmt("debugmem_add_app_tracker", "limit of %d applications already reached",
                      DEBUGMEM_MAX_APP_TRACKERS);
    return;
  }
  g_trackers[g_count++] = {snapshot, free_data, print, compare, context};
}

const debugmem_app_tracker* debugmem_app_trackers(int32_t* count) {
  *count = g_count;
  return g_trackers;
}
