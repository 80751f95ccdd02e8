// trap_raise: run the cleanup calls of the records from the top down and
// jump to the first record whose mask holds the condition.
//
// The busy flag is cleared on every way out, so a raise never leaves its
// stack dead for the later raises of the thread. The thread's mutexes are
// released only when the raise really jumps: returning callers go on and
// unlock their mutexes themselves.
#include <string.h>

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/traps/trap_stack.h"
#include "runtime/platform/baselib/btk_malloc.h"

// Detaches and runs the record's cleanup entries one by one from the head.
static void run_cleanups(trapStack* stack, uint32_t index) {
  for (;;) {
    // Reread the record each time: a cleanup may push and move the records.
    trap* record = stack->At(index);
    trap_cleanup* entry = record->cleanups;
    if (entry == nullptr) return;
    record->cleanups = entry->next;
    const uint64_t* a = entry->args;
    entry->function(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14],
                    a[15]);
    btk_free(entry);
  }
}

extern "C" void trap_raise(int32_t condition) {
  trapStack* stack = trap_stack_get();
  if (stack == nullptr || stack->busy) return;
  uint32_t n = stack->Count();
  if (n == 0) return;
  if (stack->held) return;
  if (stack->mode == TRAP_MODE_DEFER) {
    stack->pending = 1;
    stack->pending_condition = condition;
    return;
  }
  stack->busy = 1;
  for (uint32_t index = n; index-- > 0;) {
    if (index >= stack->Count()) continue;  // a cleanup popped records
    run_cleanups(stack, index);
    trap copy;
    memcpy(&copy, stack->At(index), sizeof copy);
    if ((copy.mask & condition) != 0) {
      stack->busy = 0;
      thr_release_thread_mutexes(thr_current_thread_id());
      _longjmp(copy.jump, 1);
    }
  }
  tk_out_printf(" ALL TRAPS EXAUSTED\n");
  stack->busy = 0;
}
