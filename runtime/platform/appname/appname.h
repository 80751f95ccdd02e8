// The application-name stack: per memory context (clump), a stack of names
// of the program parts that callers enter and leave, so that the memory
// tracker can tag each allocation with where it was made.
//
// Names are interned: each distinct name is copied once into the context's
// text blocks (1,048,576 bytes each, never freed) and stacks hold pointers
// to the copies, so equal names on any stack of one context are one
// pointer. A null or empty name opens a new, empty stack; the pop that
// finds it empty returns to the stack that was current before.
//
// Nothing happens until tracking is on: every operation below but the
// tracker entry's free, print and compare returns at once while it is off.
//
// Tracker entry: appname_enable_tracking registers, once, an application
// tracker with the memory tracker (debugmem_add_app_tracker) whose context
// is a clump of its own:
// - snapshot (appname_snapshot): when an allocation is recorded, the data
//   word of its slot gets a copy of the allocating context's current stack,
//   made in the tracker's clump; none when the stack is empty;
// - free (appname_free_snapshot): releases that copy with the slot;
// - print (appname_print_stack): writes "! <name>\n" for each name of the
//   copy, from the top of the stack down, under the slot's group in the
//   list of blocks in use;
// - compare (appname_compare_snapshots): orders two copies name by name in
//   byte order, a copy that is a prefix of the other first, so that blocks
//   made under equal stacks group together.
#pragma once
#include <stdint.h>

#include "runtime/fileaccess/pfa.h"
#include "runtime/memory/memmgr/memmgr.h"

#ifdef __cplusplus
extern "C" {
#endif

// Pushes the name on the context's current stack (null or "": opens a new,
// empty stack). A name longer than a text block is reported under
// "appname_push" and refused; the stack is left as it was.
void appname_push(clump* c, const char* name);
// Removes the top name; on an empty stack returns to the stack put aside by
// the last empty push. With nothing put aside, "attempt to pop from empty
// stack" is reported under "appname_pop" and nothing changes.
void appname_pop(clump* c);
// The current stack, bottom first (an array of the memory manager's
// growable kind), or null when it is empty or tracking is off.
const char** appname_current_stack(clump* c);
// Prints the current stack of the context (null: the calling thread's) to
// the standard-output pseudo file.
void appname_print_current(clump* c);
// Prints "! %s\n" for each name of the stack, from the top down.
void appname_print_stack(pfa* file, const char** const* stack, void* ignored);

// The tracking flag; appname_set_tracking returns the previous one.
int32_t appname_tracking_on(void);
int32_t appname_set_tracking(int32_t on);
// Switches tracking on and registers the tracker entry (see above); the
// registration is made once per process.
void appname_enable_tracking(void);

// Stores in *snapshot a copy of the context's current stack made in the
// tracker's clump: non-zero when one was made; 0 (and *snapshot untouched)
// when tracking is off, the context has no stack record or its stack is
// empty.
int32_t appname_snapshot(const char*** snapshot, clump* tracker_clump, void* ignored, clump* c);
// Frees the snapshot and nulls it.
void appname_free_snapshot(const char*** snapshot);
// The byte comparison of the first differing pair of names, else the first
// count minus the second (a null snapshot counts 0).
int32_t appname_compare_snapshots(const char** a, const char** b);

#ifdef __cplusplus
}
#endif
