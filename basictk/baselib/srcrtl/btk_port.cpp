// Running-mode queries and the switch to Legacy mode.
#include "basictk/baselib/srcrtl/btk_port.h"

#include <string.h>

#include "runtime/encoding/running_mode.h"

extern "C" int32_t btk_is_unicode_mode(void) {
  btk_unicode_init();
  return strcmp(btk_running_mode, "Unicode") == 0;
}

extern "C" void btk_set_legacy_mode(void) {
  if (!btk_is_unicode_mode()) return;
  btk_running_mode = "Legacy";
}
