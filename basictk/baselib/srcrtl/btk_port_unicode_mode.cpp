// The port's query of the running mode, which every mode-dependent entry
// reads at each call; the switch to "Legacy" is part of the port's set-up.
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/encoding/language/running_mode.h"

extern "C" int32_t btk_is_unicode_mode(void) { return btk_running_mode_is_legacy() ? 0 : 1; }
