// Pushing and popping trap records, and their cleanup calls.
#include <stdlib.h>
#include <string.h>

#include "runtime/memory/traps/trap_stack.h"
#include "runtime/platform/baselib/btk_malloc.h"

// Pushes, pops and cleanup registrations all act on the last element of the array that
// trap_stack_get returns, the top record, where trap_raise starts its walk down.
extern "C" trap* trap_push(int32_t mask) {
  trapStack* stack = trap_stack_get();
  if (stack == nullptr) return nullptr;
  trap record;
  // Zeroing leaves cleanups null, the end mark that trap_pop and trap_raise look for.
  memset(&record, 0, sizeof record);
  record.mask = mask;
  if (!stack->Append(record)) return nullptr;
  return stack->At(stack->Count() - 1);
}

static void free_cleanups(trap_cleanup* entry) {
  while (entry != nullptr) {
    trap_cleanup* next = entry->next;
    btk_free(entry);
    entry = next;
  }
}

extern "C" void trap_pop(void) {
  trapStack* stack = trap_stack_get();
  if (stack == nullptr || stack->Count() == 0) return;
  // Freed before the drop, since the record holds the only link to its entries.
  free_cleanups(stack->At(stack->Count() - 1)->cleanups);
  stack->DropLast();
}

extern "C" int32_t trap_add_cleanup(trap_cleanup_fn function, const uint64_t args[TRAP_CLEANUP_ARGS]) {
  trapStack* stack = trap_stack_get();
  if (stack == nullptr || stack->Count() == 0) return 0;
  auto* entry = static_cast<trap_cleanup*>(btk_malloc(sizeof(trap_cleanup)));
  if (entry == nullptr) return 0;
  entry->function = function;
  for (int i = 0; i < TRAP_CLEANUP_ARGS; ++i) entry->args[i] = args != nullptr ? args[i] : 0;
  trap* top = stack->At(stack->Count() - 1);
  // Newest first: after adding A and then B, a raise runs B before A.
  entry->next = top->cleanups;
  top->cleanups = entry;
  return 1;
}
