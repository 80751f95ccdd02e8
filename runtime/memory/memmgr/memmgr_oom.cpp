// The out-of-memory path of allocations, reallocations and clump creation.
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/memmgr/memmgr_internal.h"
#include "runtime/memory/traps/trap.h"

extern "C" void memmgr_out_of_memory_raise(void) {
  int32_t verbose = memmgr_g.verbose;
  memmgr_g.verbose = 0;
  if (memmgr_g.out_of_memory_callback != nullptr) {
    memmgr_g.out_of_memory_callback("Memory error.");
    if (memmgr_g.verbose) {
      memmgr_info("memmgr_error_break", "Memory error.");
      memmgr_break();
    }
  }
  // A trap that catches the condition does not come back here.
  trap_raise(TRAP_OUT_OF_MEMORY);
  memmgr_g.verbose = verbose;
}

extern "C" void* memmgr_out_of_memory(void) {
  memmgr_g.out_of_memory_seen = 1;
  tk_out_printf(" Serious error - out of virtual memory.\n");
  memmgr_out_of_memory_raise();
  return nullptr;
}
