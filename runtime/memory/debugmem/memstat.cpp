// The memory-usage statistics: a suspension flag with guarded stores, and
// reports that belong to the untracked debug mode and do nothing here.
#include "runtime/memory/debugmem/debugmem.h"

namespace {

int32_t g_suspended = 0;

// The reports run only in memory-debug mode 0.
int32_t report(struct pfa*) { return memmgr_debug_mode(); }

}  // namespace

extern "C" int32_t memstat_suspend(int32_t on) {
  int32_t previous = g_suspended;
  g_suspended = on;
  return previous;
}

extern "C" int32_t memstat_suspended(void) { return g_suspended; }

extern "C" int32_t memstat_store_ptr(void** out, void* value) {
  if (!g_suspended && out != nullptr) *out = value;
  return 0;
}

extern "C" int32_t memstat_store_int(int32_t* out, int32_t value) {
  if (!g_suspended && out != nullptr) *out = value;
  return 0;
}

extern "C" int32_t memstat_report_now(struct pfa* output) { return report(output); }
extern "C" int32_t memstat_report_last(struct pfa* output) { return report(output); }
extern "C" int32_t memstat_increment_report(struct pfa* output) { return report(output); }
