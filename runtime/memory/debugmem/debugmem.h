// The memory tracker of a clump, installed as the clump's debug-hook table,
// and the per-clump context data that other layers attach to it.
//
// Built so far: installing and removing a tracker, and its list of context
// data. Recording allocations, the owner tree and the tracker's data files
// come with the file access layer; until then a tracker records nothing
// (every tracking id stays 0).
#pragma once
#include <stdint.h>

#include "runtime/memory/memmgr/memmgr.h"

#ifdef __cplusplus
extern "C" {
#endif

// Installs a tracker on the clump (index: the clump's index, -1 unknown; the
// third argument is ignored). Also the start operation of every tracker's
// hook table. A clump that already has one keeps it; while the memory
// manager is verbose that is reported and stops the process.
void memmgr_debug_tracking_start(clump* c, int32_t index, void* unused);
// Removes the clump's tracker and frees it with its context data.
void debugmem_stop(clump* c);
// The address of the value slot of the key in the context data of the
// clump's tracker: 1 with *slot set, or 0 with *slot null. Without a
// tracker, create starts one (and its list starts empty); without the key,
// create adds it with a null value. A slot moves when a key is added.
int32_t debugmem_get_context_data(clump* c, int32_t key, int32_t create, void*** slot);

// Application trackers: up to four layers that attach a data word of their
// own to each tracked allocation. snapshot fills the word when an
// allocation is recorded (non-zero when it made one), free releases it with
// the allocation's slot, print writes it to an output file handle (of the
// file access layer) when blocks in use are listed, and compare orders two
// words when equal blocks are grouped; each gets the context given at
// registration.
typedef int32_t (*debugmem_app_snapshot_fn)(void** data, void* context, void* block, clump* c);
typedef void (*debugmem_app_free_fn)(void** data, void* context);
typedef void (*debugmem_app_print_fn)(void* file, void** data, void* context);
typedef int32_t (*debugmem_app_compare_fn)(void* a, void* b, void* context);
#define DEBUGMEM_MAX_APP_TRACKERS 4
// Registers an application tracker; a fifth is reported ("limit of %d
// applications already reached") and not stored.
void debugmem_add_app_tracker(debugmem_app_snapshot_fn snapshot, debugmem_app_free_fn free_data,
                              debugmem_app_print_fn print, debugmem_app_compare_fn compare, void* context);

#ifdef __cplusplus
}
#endif
