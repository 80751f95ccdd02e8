// The C runtime's character-type locale from the environment, at load.
#include <locale.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "emu/crt/crt_locale.h"
#include "runtime/text/btk_string.h"

extern "C" void btk_mbs_locale_init(void) {
  const char* name = btk_getenv("LANG");
  if (name == nullptr) name = btk_getenv("PRO_LANG");
  if (name != nullptr) crt_setlocale(LC_CTYPE, name);
}
