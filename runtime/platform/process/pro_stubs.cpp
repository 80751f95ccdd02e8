// Operations of the interface that mean nothing on this system.
#include "binding/startup/report/tk_dbg.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/platform/process/pfu_process.h"

// Most entries here give a fixed answer or none; the memory pair passes straight to memmgr, and
// the unsupported calls return whatever tk_crash_out gives.
extern "C" void pro_noop(void*) {}

extern "C" void pro_noop_0(void) {}

extern "C" void* pro_identity(void* value) { return value; }

extern "C" int32_t pro_zero(int32_t) { return 0; }

// A block from here must go back through pro_free or memmgr_freemem.
extern "C" void* pro_alloc(uint32_t size) { return memmgr_getmem(size); }

extern "C" void pro_free(void* block) { memmgr_freemem(block); }

extern "C" int32_t pro_unsupported_crash(void) { return tk_crash_out(); }

extern "C" int32_t pro_unsupported_crash_2(void*, void*) { return tk_crash_out(); }
