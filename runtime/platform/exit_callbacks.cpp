// The exit callbacks: registered functions run once per process with the
// kind of the exit. The list goes with the program or the module.
#include "runtime/memory/xarray/xarray.h"
#include "runtime/platform/nt_exit.h"

namespace {

constexpr int32_t kGrowthStep = 3;

pro_exit_callback* g_callbacks = nullptr;  // an xarray; new ones in front
int32_t g_callbacks_run = 0;

struct Release {
  ~Release() { xar_free(&g_callbacks); }
} g_release;

}  // namespace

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

extern "C" void pro_run_exit_callbacks(int32_t kind) {
  if (g_callbacks_run != 0) return;
  g_callbacks_run = 1;
  // Indexed afresh each time: a callback may change the list.
  for (int32_t i = 0; i < xar_count(&g_callbacks); ++i) g_callbacks[i](kind);
}
