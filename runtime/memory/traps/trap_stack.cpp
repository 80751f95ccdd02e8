// Where the trap stacks live: one per thread in a thread-local object made
// by trap_stack_init at the memory manager's start-up; before that, one
// process-wide stack serves every thread.
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "runtime/memory/traps/trap_stack.h"

static thrLocalObject* g_stacks = nullptr;
static trapStack* g_process_stack = nullptr;

// A second call changes nothing: clearing the caller's value again would
// lose the stack it holds.
extern "C" void trap_stack_init(void) {
  if (g_stacks != nullptr) return;
  g_stacks = thr_new_local_object();
  if (g_stacks != nullptr) g_stacks->Set(nullptr);
}

extern "C" trapStack* trap_stack_get(void) {
  if (g_stacks == nullptr) {
    if (g_process_stack == nullptr) g_process_stack = new (std::nothrow) trapStack();
    return g_process_stack;
  }
  auto* stack = static_cast<trapStack*>(g_stacks->Get());
  if (stack != nullptr) return stack;
  stack = new (std::nothrow) trapStack();
  if (stack == nullptr) return nullptr;
  if (!g_stacks->Set(stack)) {
    delete stack;
    return nullptr;
  }
  // A thread with a thread record would free its stack at its exit; this
  // system has none, so the stack lives until the process ends.
  thr_add_exit_callback([](void* s) { delete static_cast<trapStack*>(s); }, stack);
  return stack;
}

extern "C" void trap_stack_release(void) {
  if (g_stacks != nullptr) {
    // The exit callback of the stack never runs here (no thread record), so
    // the stack goes with the object.
    delete static_cast<trapStack*>(g_stacks->Get());
    thr_delete_object(g_stacks);
    g_stacks = nullptr;
  }
  delete g_process_stack;
  g_process_stack = nullptr;
}
