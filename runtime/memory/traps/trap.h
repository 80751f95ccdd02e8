// Traps: the toolkit's non-local error exit. A caller pushes a record with a
// condition mask and a jump point; a routine that meets a condition raises
// it, which runs the records' cleanup calls and jumps back to the first
// record (from the top) whose mask holds the condition's bit. With nothing
// pushed, a raise returns and the caller reports the failure its own way.
#pragma once
#include <setjmp.h>
#include <stdint.h>

// Condition bits.
#define TRAP_OUT_OF_MEMORY 2

// A cleanup call receives the 16 argument words it was registered with.
typedef void (*trap_cleanup_fn)(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t,
                                uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t);

#define TRAP_CLEANUP_ARGS 16

// One cleanup entry; each is its own heap block, freed after its call.
struct trap_cleanup {
  trap_cleanup_fn function;
  uint64_t args[TRAP_CLEANUP_ARGS];
  trap_cleanup* next;
};

// One record of a trap stack. Records are copied and moved as raw bytes.
struct trap {
  int32_t mask;            // the condition bits this record catches
  jmp_buf jump;            // filled by the pusher with _setjmp
  trap_cleanup* cleanups;  // first cleanup entry, null when none
};

// Stack modes.
#define TRAP_MODE_DEFER 0  // record the condition instead of jumping
#define TRAP_MODE_JUMP 1

struct trapStack;  // runtime/memory/traps/trap_stack.h

extern "C" {

// Raises a condition (a bit value, TRAP_OUT_OF_MEMORY for out of memory).
// Returns when no record catches it.
void trap_raise(int32_t condition);

// The calling thread's stack, made on first use; null only when it cannot
// be allocated. Before trap_stack_init one process-wide stack serves all.
trapStack* trap_stack_get(void);

// Makes the thread-local object that holds each thread's stack (the memory
// manager's start-up calls it) and sets the caller's stack to none.
void trap_stack_init(void);
// Frees the calling thread's stack, the process-wide stack and the
// thread-local object; the next trap_stack_get starts over.
void trap_stack_release(void);

// Appends a record with the mask and no cleanups to the caller's stack and
// returns it, or null when out of memory. The caller fills its jump point at
// once, in the frame that stays alive while the record is pushed:
//   trap* t = trap_push(TRAP_OUT_OF_MEMORY);
//   if (t != nullptr && _setjmp(t->jump) != 0) { /* raised */ }
// The returned pointer is valid until the next push.
trap* trap_push(int32_t mask);

// Removes the caller's top record, freeing its cleanup entries unrun.
void trap_pop(void);

// Adds a cleanup call in front of the top record's list; 1 added, 0 when
// there is no record or no memory.
int32_t trap_add_cleanup(trap_cleanup_fn function, const uint64_t args[TRAP_CLEANUP_ARGS]);

}  // extern "C"
