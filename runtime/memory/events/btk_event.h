// Event kinds: numbers handed out one after another, the last one kept in
// the exported btkEvent::CurrentKind.
#pragma once
#include <stdint.h>

#include "basictk/baselib/threadlibsrc/threadlib.h"

class btkEvent {
 public:
  // The last kind handed out; 0 at load.
  static int32_t CurrentKind;
};

// Guards CurrentKind. Constant-initialised; the static set-up registers it.
extern thrMutex btk_event_kind_mutex;

extern "C" {

// The next kind (1 for the first call).
int32_t btk_event_new_kind(void);

}  // extern "C"
