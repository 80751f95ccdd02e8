// The framework library holds its own private copy of the Windows stand-in,
// and so its own system-call seam: a test arms that copy through these, as
// emu_sys_fault_arm arms the copy of the program itself.
#pragma once
#include <stdint.h>

extern "C" {

// emu_sys_fault_arm, emu_sys_fault_fired and emu_sys_fault_fired_call of
// the framework library's seam.
void emu_afx_sys_fault_arm(int64_t nth, int err);
int emu_afx_sys_fault_fired(void);
const char* emu_afx_sys_fault_fired_call(void);
}
