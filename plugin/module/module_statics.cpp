// The module's load-time set-up. dlopen constructs this one object after
// the plug-in's own statics; it runs the toolkit's static set-up, and its
// destructor, registered with the C runtime after every exit routine that
// the set-up registered, runs the tear-down first at dlclose (or exit).
#include "basictk/baselib/srcrtl/btk_port.h"
#include "runtime/memory/events/btk_event.h"
#include "runtime/memory/setup/static_setup.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/statics/toolkit_statics.h"
#include "runtime/platform/baselib/baselib.h"
#include "runtime/text/btk_process_stream.h"

namespace {

// The module carries its own memory manager; what the manager made for
// itself goes when the module goes.
struct MemoryManagerRelease {
  MemoryManagerRelease() = default;
  ~MemoryManagerRelease() { memmgr_shutdown(); }
  MemoryManagerRelease(const MemoryManagerRelease&) = delete;
  MemoryManagerRelease& operator=(const MemoryManagerRelease&) = delete;
};

MemoryManagerRelease memory_manager_release __attribute__((init_priority(QEV_INIT_PRIORITY_MEMORY)));

struct ToolkitStatics {
  ToolkitStatics() { btk_static_setup(&btk_toolkit_statics); }
  ~ToolkitStatics() { btk_static_teardown(); }
  ToolkitStatics(const ToolkitStatics&) = delete;
  ToolkitStatics& operator=(const ToolkitStatics&) = delete;
};

ToolkitStatics toolkit_statics __attribute__((init_priority(QEV_INIT_PRIORITY_TOOLKIT)));

// The module's exported data live in archives that nothing else in the
// module may reach; naming them here brings them into the link.
__attribute__((used)) const void* const exported_data[] = {
    &theCTState, &PRO_MACHINE_TYPE, &PRO_OS_TYPE, &btkEvent::CurrentKind, &btkProcess::StdStream,
};

}  // namespace
