// The port's running mode: the query that every mode-dependent entry reads
// at each call, and the port's one switch to "Legacy" mode.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/btk_port_legacy.h"
#include "runtime/encoding/language/running_mode.h"
#include "runtime/encoding/strings/btk_conv.h"

extern "C" int32_t btk_is_unicode_mode(void) { return btk_running_mode_is_legacy() ? 0 : 1; }

extern "C" void btk_set_legacy_mode(void) {
  if (!btk_is_unicode_mode()) return;
  // An initialisation of either table that runs later fills by the mode,
  // which agrees with what is written here.
  btk_conv_table_fill(1);
  btk_fill_legacy_slots();
  btk_running_mode_set(1);
}
