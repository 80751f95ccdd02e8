// The handle store and the live-handle table's switch, shared by the
// handle's files and their tests. Internal to runtime/fileaccess.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/record/pfa.h"

// Runs the first-call work once per process: the allocation hook, the
// location registrars and the slot pool.
void pfa_handle_store_start(void);
// 1 until the first-call work has run.
int32_t pfa_handle_store_pending(void);
// A zero-filled record from the slot pool, or from the memory manager
// while pools are bypassed; null when memory runs out.
pfa* pfa_handle_store_take(void);
// Gives a record back to the memory manager, whichever kind it is.
void pfa_handle_store_give(pfa* h);

// Which store new handles come from: -1 follows the memory manager's
// pools-bypassed flag, 0 the pool, 1 plain blocks.
void pfa_handle_store_force_bypass(int32_t mode);

// Makes the next count takes of the store give null, as when memory has
// run out; 0 ends it.
void pfa_handle_store_fail_next(int32_t count);
