// The operating-system family: always the NT family here.
#include "runtime/platform/os_family.h"

extern "C" int32_t pro_os_is_not_nt(void) { return 0; }
