// The exit check of the set of thread-safe statics.
#include "basictk/baselib/threadlibsrc/thr_statics_set.h"
#include "binding/startup/services/tk_services.h"

// Reports each static still in the set at destruction with its count, then offers the rows to an
// optional callback.
thrMTSafeStaticsSet::~thrMTSafeStaticsSet() {
  for (uint32_t i = 0; i < Count(); ++i)
    tk_out_printf(
        "thrMTSafeStaticsSet::~thrMTSafeStaticsSet: WARNING:\n\tstatic variable %s is still in the lock set, count=%i\n",
        (*this)[i].key, (*this)[i].value.value);
  if (row_callback != nullptr)
    for (uint32_t i = 0; i < Count(); ++i) row_callback(&(*this)[i].key, &(*this)[i].value);
  // Comes last, since the callback receives pointers into the rows.
  Clear();
}
