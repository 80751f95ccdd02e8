// btk_port_init: slot 0 as loaded, and the hook through which it runs the
// port's set-up.
#include <stdio.h>
#include <stdlib.h>

#include "basictk/baselib/srcrtl/btk_port.h"

namespace {

// Only a program that leaves out the toolkit's statics gets here: the
// table cannot be filled, and every slot would come back to slot 0.
int32_t start_not_installed(void) {
  fputs("btk_port_init: the port's set-up was not installed\n", stderr);
  abort();
}

constinit btk_port_init_fn g_start = start_not_installed;

}  // namespace

extern "C" void btk_port_set_start(btk_port_init_fn start) { g_start = start != nullptr ? start : start_not_installed; }

extern "C" int32_t btk_port_init(void) {
  if (btk_port_table.init != btk_port_init) return btk_port_table.init();
  return g_start();
}
