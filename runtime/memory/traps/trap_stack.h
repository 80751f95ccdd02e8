// A thread's trap stack: a dsXArray of trap records with the state of the
// raise that runs over it. Shared by the trap code and the memory
// manager's shutdown; other users include runtime/memory/traps/trap.h.
#pragma once
#include "basictk/baselib/inc/dsdatcol.h"
#include "runtime/memory/traps/trap.h"

struct trapStack : public dsXArray<trap> {
  int32_t mode = TRAP_MODE_JUMP;
  int32_t pending = 0;            // defer mode: a condition was raised
  int32_t pending_condition = 0;  // defer mode: the condition
  int32_t held = 0;               // non-zero: raises return at once
  int32_t busy = 0;               // a raise runs on this stack
};
