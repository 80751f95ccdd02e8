// Event kinds, counted under their mutex.
#include "runtime/memory/events/btk_event.h"
#include "runtime/memory/setup/init_order.h"

// Numbers event kinds from one shared counter, raised under a mutex so that concurrent callers get
// different values.
int32_t btkEvent::CurrentKind = 0;

constinit thrMutex btk_event_kind_mutex
    __attribute__((init_priority(QEV_INIT_PRIORITY_CONSTANT))) (thrMutex::StaticInit{}, THR_MUTEX_NON_RECURSIVE);

extern "C" int32_t btk_event_new_kind(void) {
  btk_event_kind_mutex.Lock();
  // Copied under the lock, since another caller may raise the counter after Unlock.
  const int32_t kind = ++btkEvent::CurrentKind;
  btk_event_kind_mutex.Unlock();
  return kind;
}
