// The framework library's own system-call seam, reachable from a test.
#include "emu/afx/afx_sys_seam.h"

#include "emu/win32/core/sys_seam.h"

extern "C" void emu_afx_sys_fault_arm(int64_t nth, int err) { emu_sys_fault_arm(nth, err); }

extern "C" int emu_afx_sys_fault_fired(void) { return emu_sys_fault_fired(); }

extern "C" const char* emu_afx_sys_fault_fired_call(void) { return emu_sys_fault_fired_call(); }
