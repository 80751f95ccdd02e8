// The debug stacks of handler records: per signal 0-39, at most
// MAX_SIGSTACK_SIZE heap copies, filled from the bottom without gaps.
#include <stdlib.h>

#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/platform/console/nt_printf.h"
#include "runtime/platform/signals/sig_handler.h"

namespace {

// Keeps copies of handler records in a fixed table, one row per signal, that starts out all null.
// No depth is stored: it is found by counting entries up to the first null, so push and pop must
// keep each row filled from index 0. The table owns its heap copies, and callers get records by
// value.
Sig_handler_record* g_stacks[SIG_STACK_SIGNALS][MAX_SIGSTACK_SIZE];

bool has_stack(int32_t signal) { return signal >= 0 && signal < SIG_STACK_SIGNALS; }

// Records on the signal's stack.
int32_t depth(int32_t signal) {
  // The signal must have passed has_stack, as it indexes the table unchecked.
  int32_t n = 0;
  while (n < MAX_SIGSTACK_SIZE && g_stacks[signal][n] != nullptr) ++n;
  return n;
}

}  // namespace

extern "C" int32_t sig_stack_push(const Sig_handler_record* record) {
  if (record == nullptr || !has_stack(record->signal)) return SIG_R_BAD_ARGS;
  const int32_t n = depth(record->signal);
  if (n == MAX_SIGSTACK_SIZE) {
    FILE* err = btk_get_stderr();
    nt_fprintf(err, "EXCEEDED DEBUG SIGNAL HANDLER STACK\n");
    nt_fprintf(err, "INCREASE THE VALUE OF MAX_SIGSTACK_SIZE \n");
    return SIG_R_APP_ERROR;
  }
  auto* copy = static_cast<Sig_handler_record*>(malloc(sizeof(Sig_handler_record)));
  // A failed allocation gives 2 and leaves the stack as it was.
  if (copy == nullptr) return SIG_R_SYSTEM_ERROR;
  *copy = *record;
  g_stacks[record->signal][n] = copy;
  return SIG_R_OK;
}

extern "C" int32_t sig_stack_pop(int32_t signal, Sig_handler_record* below) {
  if (below == nullptr || !has_stack(signal)) return SIG_R_BAD_ARGS;
  const int32_t n = depth(signal);
  // The lowest record cannot be popped, since there would be none below to hand out. At depth 3,
  // index 2 is freed and index 1 is copied to the caller.
  if (n < 2) {
    nt_fprintf(btk_get_stderr(), "EXHAUSTED DEBUG SIGNAL HANDLER STACK\n");
    return SIG_R_APP_ERROR;
  }
  free(g_stacks[signal][n - 1]);
  g_stacks[signal][n - 1] = nullptr;
  *below = *g_stacks[signal][n - 2];
  return SIG_R_OK;
}

extern "C" int32_t sig_stack_top(int32_t signal) {
  if (!has_stack(signal)) return 0;
  const int32_t n = depth(signal);
  // A result of 0 means either an empty stack or a single record.
  return n > 0 ? n - 1 : 0;
}
