// The exit callbacks: registered functions run once per process with the
// kind of the exit, then the exit report. The list goes with the program
// or the module.
#include "binding/startup/report/tk_abort.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/nt_exit.h"

namespace {

constexpr int32_t kGrowthStep = 3;

pro_exit_callback* g_callbacks = nullptr;  // an xarray; new ones in front
int32_t g_callbacks_run = 0;
pro_exit_callback g_report = nullptr;

// The exit report sits above this folder; an exit before the static set-up
// installed it stops, naming it, instead of ending without the report.
void report(int32_t kind) {
  if (g_report == nullptr) tk_service_missing("pro_set_exit_report");
  g_report(kind);
}

struct Release {
  ~Release() { xar_free(&g_callbacks); }
} g_release;

}  // namespace

extern "C" void pro_set_exit_report(pro_exit_callback exit_report) { g_report = exit_report; }

extern "C" int32_t pro_exit_report_installed(void) { return g_report != nullptr ? 1 : 0; }

extern "C" int32_t pro_add_exit_callback(pro_exit_callback callback) {
  if (callback == nullptr) return 0;
  if (g_callbacks == nullptr)
    g_callbacks = static_cast<pro_exit_callback*>(xar_alloc_global(0, sizeof(pro_exit_callback), kGrowthStep));
  if (g_callbacks == nullptr) return 0;
  return xar_insert(&g_callbacks, 0, 1, &callback) != nullptr ? 1 : 0;
}

extern "C" int32_t pro_remove_exit_callback(pro_exit_callback callback) {
  for (int32_t i = 0; i < xar_count(&g_callbacks); ++i)
    if (g_callbacks[i] == callback) {
      xar_remove(&g_callbacks, i, 1);
      return 1;
    }
  return 0;
}

namespace {

bool registered(pro_exit_callback callback) {
  for (int32_t i = 0; i < xar_count(&g_callbacks); ++i)
    if (g_callbacks[i] == callback) return true;
  return false;
}

}  // namespace

extern "C" void pro_run_exit_callbacks(int32_t kind) {
  // Set before the first callback: one that ends the process through
  // ziv_exit comes back here and only the report is left to run.
  if (g_callbacks_run != 0) {
    report(kind);
    return;
  }
  g_callbacks_run = 1;
  // The callbacks of the start, each still registered when its turn comes:
  // one that removes itself or another shifts no one past its turn.
  const int32_t n = xar_count(&g_callbacks);
  pro_exit_callback* snapshot =
      n > 0 ? static_cast<pro_exit_callback*>(memmgr_getmem(static_cast<uint32_t>(n) * sizeof(pro_exit_callback)))
            : nullptr;
  if (snapshot != nullptr) {
    for (int32_t i = 0; i < n; ++i) snapshot[i] = g_callbacks[i];
    for (int32_t i = 0; i < n; ++i)
      if (registered(snapshot[i])) snapshot[i](kind);
    memmgr_freemem(snapshot);
  } else {
    // Without memory for the copy: in list order as it stands.
    for (int32_t i = 0; i < xar_count(&g_callbacks); ++i) g_callbacks[i](kind);
  }
  report(kind);
}
