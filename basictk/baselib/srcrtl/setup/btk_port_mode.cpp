// The port's one switch to "Legacy" mode, and its Hebrew letter test.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "basictk/baselib/srcrtl/setup/btk_port_fill.h"
#include "runtime/encoding/strings/btk_conv.h"
#include "runtime/encoding/language/unicode_state.h"

extern "C" void btk_set_legacy_mode(void) {
  if (!btk_is_unicode_mode()) return;
  // An initialisation of either table that runs later fills by the mode,
  // which agrees with what is written here.
  btk_conv_table_fill(1);
  btk_fill_legacy_slots();
  btk_running_mode_set(1);
}

extern "C" int32_t btk_iswhebrew_letter(crt_wint_t unit) { return unit >= 0x05D0 && unit <= 0x05EA; }
