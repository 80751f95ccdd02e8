// btk_port_init: slot 0 as loaded, and the hook through which it runs the
// port's set-up.
#include <stdlib.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "binding/startup/report/tk_abort.h"

namespace {

// Only a program that leaves out the toolkit's statics gets here: the
// table cannot be filled, and every slot would come back to slot 0. The
// toolkit's fatal stop says so; a hook that cancels it cannot make the
// table usable, so the process ends either way.
int32_t start_not_installed(void) {
  btk_abort("btk_port_init: the port's set-up was not installed", "basictk/baselib/srcrtl/btk_port_init", 20);
  abort();
}

constinit btk_port_init_fn g_start = start_not_installed;

}  // namespace

extern "C" void btk_port_set_start(btk_port_init_fn start) { g_start = start != nullptr ? start : start_not_installed; }

extern "C" int32_t btk_port_start_installed(void) { return g_start != start_not_installed ? 1 : 0; }

extern "C" int32_t btk_port_init(void) {
  if (btk_port_table.init != btk_port_init) return btk_port_table.init();
  return g_start();
}
