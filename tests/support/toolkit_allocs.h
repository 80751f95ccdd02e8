// The toolkit's own allocations as the allocation-failure loop counts and
// fails them: through the memory manager's counting hook.
#pragma once
#include "runtime/memory/memmgr/alloc_fault_hook.h"
#include "tests/support/alloc_fail.h"

inline constexpr qev_test::AllocCounter kToolkitAllocs{alloc_fault_arm, alloc_fault_made, alloc_fault_live};
