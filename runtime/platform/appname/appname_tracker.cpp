// The tracking switch and the application-name stack's entry in the memory
// tracker: snapshots of a context's stack, freed, printed and compared.
#include <string.h>

#include "runtime/memory/debugmem/debugmem.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/appname/appname.h"
#include "runtime/platform/appname/appname_internal.h"

namespace {

int32_t g_tracking = 0;
bool g_registered = false;
// The snapshots' own clump, untracked so that taking one records nothing;
// it lives as long as the process.
clump* g_snapshot_clump = nullptr;

// The tracker calls through its own types; these hand the calls on.
int32_t snapshot_entry(void** data, void* context, void* block, clump* c) {
  return appname_snapshot(reinterpret_cast<const char***>(data), static_cast<clump*>(context), block, c);
}
void free_entry(void** data, void*) { appname_free_snapshot(reinterpret_cast<const char***>(data)); }
void print_entry(pfa* file, void** data, void* context) {
  appname_print_stack(file, reinterpret_cast<const char** const*>(data), context);
}
int32_t compare_entry(void* a, void* b, void*) {
  return appname_compare_snapshots(static_cast<const char**>(a), static_cast<const char**>(b));
}

}  // namespace

extern "C" int32_t appname_tracking_on(void) { return g_tracking; }

extern "C" int32_t appname_set_tracking(int32_t on) {
  const int32_t previous = g_tracking;
  g_tracking = on;
  return previous;
}

extern "C" void appname_enable_tracking(void) {
  if (g_registered) return;
  g_registered = true;
  g_tracking = 1;
  g_snapshot_clump = memmgr_create_clump(0, static_cast<uint32_t>(-1));
  debugmem_add_app_tracker(snapshot_entry, free_entry, print_entry, compare_entry, g_snapshot_clump);
}

extern "C" int32_t appname_snapshot(const char*** snapshot, clump* tracker_clump, void*, clump* c) {
  if (!appname_tracking_on() || snapshot == nullptr || appname_changing != 0) return 0;
  appname_record* r = appname_record_of(c, 0);
  const int32_t n = r != nullptr ? xar_count(&r->stack) : 0;
  if (n == 0) return 0;
  auto* copy = static_cast<const char**>(xar_alloc(tracker_clump, n, sizeof(char*), 1));
  if (copy == nullptr) return 0;
  memcpy(copy, r->stack, static_cast<size_t>(n) * sizeof(char*));
  *snapshot = copy;
  return 1;
}

extern "C" void appname_free_snapshot(const char*** snapshot) {
  if (snapshot != nullptr) xar_free(snapshot);
}

extern "C" int32_t appname_compare_snapshots(const char** a, const char** b) {
  const int32_t na = xar_count(&a), nb = xar_count(&b);
  for (int32_t i = 0; i < na && i < nb; ++i) {
    if (a[i] == b[i]) continue;  // one interned copy
    const int32_t order = strcmp(a[i], b[i]);
    if (order != 0) return order;
  }
  return na - nb;
}
