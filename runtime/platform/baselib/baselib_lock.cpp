// The base library's lock hook: the first call starts the library and
// settles on its first critical section.
#include "runtime/platform/baselib/baselib.h"

baselib_lock_fn baselib_lock_hook = baselib_first_lock;

extern "C" CRITICAL_SECTION* baselib_lock(void) { return btk_baselib_facts.sections[0]; }

extern "C" CRITICAL_SECTION* baselib_first_lock(void) {
  baselib_start_hook();
  CRITICAL_SECTION* section = btk_baselib_facts.sections[0];
  baselib_lock_hook = baselib_lock;
  return section;
}
