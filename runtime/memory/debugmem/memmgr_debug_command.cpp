// Tracking over every clump, and the one-letter commands that drive it.
#include "binding/startup/report/tk_service_calls.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/debugmem/debugmem_internal.h"
#include "runtime/memory/memmgr/memmgr.h"

namespace {

// Applies memory-tracking operations to the whole manager: begin, end and stop visit every clump,
// while the writing step visits the trackers. Finishing writes the clump files first and then the
// owner file. The command entry maps a letter to one of these steps or to a statistics call.
void start_clump(clump* c, int32_t index, void*) { memmgr_debug_tracking_start(c, index, nullptr); }
void freeze_clump(clump* c, int32_t, void*) { debugmem_freeze(c); }
void stop_clump(clump* c, int32_t, void*) { debugmem_stop(c); }
void write_clump(clump* c, debugmem_tracker*, void*) { debugmem_write_clump_file(c); }

}  // namespace

extern "C" void memmgr_debug_begin(void) { memmgr_for_all_clumps(start_clump, nullptr, 0); }

extern "C" void memmgr_debug_end(void) { memmgr_for_all_clumps(freeze_clump, nullptr, 0); }

// Unlike begin and end, this holds each clump's block lock around its visit.
extern "C" void memmgr_debug_stop(void) { memmgr_for_all_clumps(stop_clump, nullptr, 1); }

extern "C" void memmgr_debug_finish(void) {
  debugmem_for_all_trackers(write_clump, nullptr, 0);
  // The copy is made only when the owner file's write returns 0.
  if (debugmem_write_owner_file() == 0) tk_copy_file(DEBUGMEM_OWNER_FILE, DEBUGMEM_UNRELEASED_FILE);
}

extern "C" void memmgr_debug_command(const char16_t* command) {
  if (command == nullptr) return;
  // Only the first character counts; an empty string reaches the default and does nothing.
  switch (command[0]) {
    case u'o': memmgr_debug_begin(); break;
    case u'f': memmgr_debug_end(); break;
    case u'c': memmgr_statistics_all_clumps(); break;
    case u'r': debugmem_for_all_trackers(write_clump, nullptr, 0); break;
    case u's': debugmem_write_owner_file(); break;
    case u'u': tk_app_name_tracking(); break;
    default: break;
  }
}
