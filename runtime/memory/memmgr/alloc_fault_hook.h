// Test hook over the toolkit's allocations from the C runtime: the memory
// manager's blocks and clumps, and the btk_malloc family. While installed it
// counts every allocation asked for, keeps the set of blocks it handed out
// and not yet freed, and can make one allocation fail, so that a test can
// check an operation's out-of-memory path. Not installed, it costs nothing:
// it swaps the function tables those allocators call through.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Puts the counting functions in place (runs the base library's start-up
// first, so that it does not overwrite them later); a second call does
// nothing. The counters start at zero.
void alloc_fault_install(void);
// Puts back the functions that were in place before alloc_fault_install.
void alloc_fault_remove(void);
// Makes the nth allocation from now fail (1: the next one) and no other;
// 0 makes none fail.
void alloc_fault_arm(int64_t nth);
// Allocations asked for since alloc_fault_install, failed ones included.
int64_t alloc_fault_made(void);
// Blocks handed out since alloc_fault_install and not freed yet.
int64_t alloc_fault_live(void);

#ifdef __cplusplus
}
#endif
