// The debug modes that are on besides the run mode, the show-picks answer
// and the switch that turns every diagnostic output on or off at once.
#include "binding/startup/report/tk_msg.h"
#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/debug_modes.h"
#include "binding/startup/report_state/run_modes.h"
#include "binding/startup/report_state/runmode_checks.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/sets/sorted_set.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

constexpr int32_t kShowPicksMode = 1112;

int32_t* g_modes = nullptr;  // an xarray of ints; null is empty
int32_t g_show_picks = -1;   // not asked yet

// The list goes with the program or the module.
struct Release {
  ~Release() { clear_debug_modes(); }
} g_release;

}  // namespace

extern "C" int32_t add_debug_mode(int32_t mode) {
  if (can_change_run_mode(mode)) xar_alloc_or_append(&g_modes, 1, sizeof(int32_t), 4, &mode);
  return 0;
}

extern "C" int32_t remove_debug_mode(int32_t mode) {
  for (int32_t i = xar_count(&g_modes) - 1; i >= 0; --i)
    if (g_modes[i] == mode) xar_remove(&g_modes, i, 1);
  return 0;
}

extern "C" int32_t clear_debug_modes(void) {
  xar_free(&g_modes);
  return 0;
}

extern "C" int32_t is_debug_mode_on(int32_t mode) {
  return mode == tk_run_mode || (g_modes != nullptr && xar_find_int(mode, g_modes) >= 0) ? 1 : 0;
}

extern "C" int32_t show_picks_mode(void) {
  if (g_show_picks == -1) g_show_picks = tk_getenv("PRO_SHOW_PICKS_MODE") != nullptr ? 1 : 0;
  if (g_show_picks == 0 && is_debug_mode_on(kShowPicksMode)) g_show_picks = 1;
  return g_show_picks;
}

extern "C" int32_t set_debug_output(int32_t on) {
  msg_set_print_enabled(on);
  tk_set_runmode_flag(on);
  msg_set_fatal_raise(on);
  return set_run_mode(on != 0 ? -1 : 0);
}
