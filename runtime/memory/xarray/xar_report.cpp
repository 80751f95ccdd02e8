// Reports of the array operations: the mark check, the out-of-memory
// continuation, and the large-array decision of "MEMMGR_GROW_XAR".
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/xarray/xarray_access.h"

int32_t xar_large_array_decision = -1;

extern "C" void xar_invalid(const char* name) { memmgr_fatal(name, "invalid xar"); }

extern "C" void* xar_out_of_memory(const char* name, const char* text) {
  tk_out_printf("%s:  %s\n", name, text);
  memmgr_out_of_memory_raise();
  return nullptr;
}

extern "C" void xar_settle_large_decision(void) {
  if (xar_large_array_decision != -1) return;
  // Recorded only: no check in this system reads it.
  const char* value = tk_getenv("MEMMGR_GROW_XAR");
  bool expected = value != nullptr && value[0] != 'f' && value[0] != 'F';
  xar_large_array_decision = expected ? 0 : 1;
}
