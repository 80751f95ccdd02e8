// The pool of 32 output string streams. Nothing in this system creates it;
// the static tear-down frees whatever a caller may have put there.
#include <stdlib.h>

#include <sstream>

#include "runtime/platform/baselib/baselib.h"

enum { kPoolStreams = 32 };

// Null unless something makes the pool: an array of 32 stream pointers.
std::ostringstream** btk_ostrstream_pool = nullptr;

extern "C" void ostrstream_pool_free(void) {
  std::ostringstream** pool = btk_ostrstream_pool;
  if (pool == nullptr) return;
  btk_ostrstream_pool = nullptr;
  for (int32_t i = 0; i < kPoolStreams; ++i) delete pool[i];
  free(pool);
}
