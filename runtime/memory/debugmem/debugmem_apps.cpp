// The registry of application trackers and the trace-clump filter.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/debugmem/debugmem_internal.h"

// Keeps the callback sets of up to DEBUGMEM_MAX_APPS application trackers, plus the clump index
// that limits their snapshots. debugmem_alloc reads both, and a filter of -1 lets every clump
// through. The position that registration returns is also the tracker's index into each slot's
// app_data.
debugmem_apps debugmem_g = {{}, 0, -1};

extern "C" int32_t debugmem_add_app_tracker(debugmem_snapshot_fn snapshot, debugmem_free_fn free_data,
                                            debugmem_print_fn print, debugmem_compare_fn compare, void* context) {
  if (debugmem_g.count >= DEBUGMEM_MAX_APPS) {
    dbg_err_crash_fmt("debugmem_add_app_tracker", "limit of %d applications already reached", DEBUGMEM_MAX_APPS);
    return -1;
  }
  debugmem_g.table[debugmem_g.count] = {snapshot, free_data, print, compare, context};
  return debugmem_g.count++;
}

extern "C" void debugmem_clear_app_trackers(void) {
  for (debugmem_app_tracker& app : debugmem_g.table) app = {};
  debugmem_g.count = 0;
}

extern "C" void debugmem_set_trace_clump(const char* text) {
  int32_t index = -1;
  // Null or text without a leading digit leaves -1, while "12ab" selects clump 12.
  if (text != nullptr && text[0] >= '0' && text[0] <= '9') {
    // Digits past what an int holds keep the largest index.
    int64_t value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; p++) {
      value = value * 10 + (*p - '0');
      if (value > INT32_MAX) value = INT32_MAX;
    }
    index = (int32_t)value;
  }
  debugmem_g.trace_clump = index;
}
