// The port's Hebrew letter test, which the "Unicode" fill and a Hebrew
// session's slot 101 install.
#include "basictk/baselib/srcrtl/setup/btk_port_fill.h"

extern "C" int32_t btk_iswhebrew_letter(crt_wint_t unit) { return unit >= 0x05D0 && unit <= 0x05EA; }
