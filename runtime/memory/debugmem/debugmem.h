// The memory tracker of a clump, installed as the clump's debug-hook table:
// it records every allocation of the clump under an owner, writes the blocks
// still in use to data files, and in the next run reports the same
// allocations again as they happen ("won't get released"). Up to four
// application trackers attach a data word of their own to each allocation.
// Nothing is tracked until asked for (memmgr_debug_command, or
// debugmem_get_context_data with create); the small statistics facility
// beside it does nothing in tracking mode.
#pragma once
#include <stdint.h>

#include "runtime/memory/memmgr/memmgr.h"

struct pfa;

#ifdef __cplusplus
extern "C" {
#endif

// The data files: "memmgr%d.dat" (the clump index) holds one line
// "name owner-id request-id size" per live block; "memowner.dat" one group
// per owner and application data; "unreleased.memory" a copy of the latter.
#define DEBUGMEM_CLUMP_FILE "memmgr%d.dat"
#define DEBUGMEM_OWNER_FILE "memowner.dat"
#define DEBUGMEM_UNRELEASED_FILE "unreleased.memory"
// Registered application trackers at most.
#define DEBUGMEM_MAX_APPS 4

// Application tracker operations. snapshot fills the slot's data word when
// an allocation is recorded (non-zero when it made one); free releases it;
// print writes it to the owner file (a file access handle); compare orders
// two data words.
typedef int32_t (*debugmem_snapshot_fn)(void** data, void* context, void* block, clump* c);
typedef void (*debugmem_free_fn)(void** data, void* context);
typedef void (*debugmem_print_fn)(struct pfa* file, void** data, void* context);
typedef int32_t (*debugmem_compare_fn)(void* a, void* b, void* context);

// Installs a tracker on the clump (index: the clump's index, -1 unknown; the
// third argument is ignored) and loads the clump's known leaks from
// "memmgr%d.dat". Also the start operation of every tracker's hook table. A
// clump that already has one keeps it unchanged; while the memory manager
// is verbose that is reported and stops the process.
void memmgr_debug_tracking_start(clump* c, int32_t index, void* unused);
// Removes the clump's tracker and frees it with its owners, slots and
// context data.
void debugmem_stop(clump* c);
// A recording tracker stops recording new allocations; releases still count.
void debugmem_freeze(clump* c);
// The state of the clump's tracker: 1 recording, 2 frozen, 0 no tracker.
int32_t debugmem_state(clump* c);
// The address of the value slot of the key in the context data of the
// clump's tracker: 1 with *slot set, or 0 with *slot null. Without a
// tracker, create starts one (and its list starts empty); without the key,
// create adds it with a null value. A slot moves when a key is added.
int32_t debugmem_get_context_data(clump* c, int32_t key, int32_t create, void*** slot);

// Every clump: start tracking, freeze, stop (under each block lock), and
// write the data files at the end of a run.
void memmgr_debug_begin(void);
void memmgr_debug_end(void);
void memmgr_debug_stop(void);
void memmgr_debug_finish(void);
// A command named by its first character: "o" tracking on, "f" freeze,
// "c" pool statistics, "r" the clump files, "s" the owner file, "u" the
// application-name stack as an application tracker. Others do nothing.
void memmgr_debug_command(const char16_t* command);
// Writes "memmgr%d.dat" for the clump: 0, or a file access status.
int32_t debugmem_write_clump_file(clump* c);
// Writes "memowner.dat" over every clump: 0, or a file access status.
int32_t debugmem_write_owner_file(void);

// Registers an application tracker; a fifth is reported and not stored.
// Its index, or -1.
int32_t debugmem_add_app_tracker(debugmem_snapshot_fn snapshot, debugmem_free_fn free_data, debugmem_print_fn print,
                                 debugmem_compare_fn compare, void* context);
// Forgets every registered application tracker (tests, shutdown).
void debugmem_clear_app_trackers(void);
// Snapshots run only for the clump of this index: the decimal number the
// text begins with, or every clump (-1) when it does not begin with a digit.
void debugmem_set_trace_clump(const char* text);

// The hook operations of a tracker.
uint32_t debugmem_alloc(clump* c, memmgr_debug_ops* ops, void* block, const char* owner);
void debugmem_realloc(clump* c, memmgr_debug_ops* ops, uint32_t* track_id_word, void* block, const char* owner);
void debugmem_release(clump* c, memmgr_debug_ops* ops, uint32_t id);
void debugmem_check(clump* c, memmgr_debug_ops* ops, void* unused);
void debugmem_pause(clump* c, memmgr_debug_ops* ops, int32_t on);
// "owner owner-id request-id size" of the slot, cut to 256 bytes with its
// terminator; empty for a free or unknown slot.
void debugmem_describe_slot(clump* c, memmgr_debug_ops* ops, uint32_t id, char* text);
// The slot of the id (opaque), or null; add makes the next id.
void* debugmem_slot_access(clump* c, memmgr_debug_ops* ops, uint32_t id, int32_t add);
void debugmem_release_slot(clump* c, memmgr_debug_ops* ops, uint32_t id, int32_t chained);
// Reports a block that the previous run never released.
void debug_memory_not_released(int32_t size, void* block, const char* text);

// The statistics suspension flag and its guarded stores.
int32_t memstat_suspend(int32_t on);
int32_t memstat_suspended(void);
int32_t memstat_store_ptr(void** out, void* value);
int32_t memstat_store_int(int32_t* out, int32_t value);
// The statistics reports: only in memory-debug mode 0; the mode otherwise.
int32_t memstat_report_now(struct pfa* output);
int32_t memstat_report_last(struct pfa* output);
int32_t memstat_increment_report(struct pfa* output);

#ifdef __cplusplus
}
#endif
