// Constant operations shared as ready-made no-op callbacks.
#include "runtime/memory/memmgr/memmgr.h"

extern "C" int32_t stub_return_1(void) { return 1; }

extern "C" int32_t stub_return_0(void) { return 0; }
