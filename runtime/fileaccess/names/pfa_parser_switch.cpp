// The name parser's switch: while it is on, a name is cut at its first '|'
// before parsing, so that no private part is taken. Process-wide, off at
// start.
#include "runtime/fileaccess/handle/pfa_accessors.h"
#include "runtime/fileaccess/names/pfa_names.h"

namespace {

int32_t ignore_private_part = 0;

}  // namespace

extern "C" int32_t pfa_set_ignore_private_part(int32_t on) {
  const int32_t previous = ignore_private_part;
  ignore_private_part = on;
  return previous;
}

extern "C" int32_t pfa_get_ignore_private_part(void) { return ignore_private_part; }
