// The set of thread-safe statics: a name per static with the count of
// locks it holds. At exit any row still present is reported.
#pragma once
#include "basictk/baselib/inc/btkmap.h"

class thrMTSafeStaticsSet : public btkNonOwnerStringMap<intStruct> {
 public:
  // The exit check: warns for every row, runs the row callback when one is
  // set, and empties the set.
  ~thrMTSafeStaticsSet() override;
};
