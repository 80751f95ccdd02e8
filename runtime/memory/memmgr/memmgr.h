// The memory manager: blocks with a header in front of their data, owned by
// allocation contexts (clumps). Sizes are rounded up to a multiple of 8, new
// memory is zero-filled and freed memory is overwritten with 0xFF.
#pragma once
#include <stdarg.h>
#include <stdint.h>

#include "runtime/memory/memmgr/memmgr_clump.h"

#ifdef __cplusplus
extern "C" {
#endif

// The largest usable size of one block: memmgr_block_size reports sizes as a
// 32-bit int, so larger requests take the out-of-memory path.
#define MEMMGR_MAX_BLOCK 0x7FFFFFF8u

// Clump creation flags.
#define MEMMGR_CLUMP_THREAD 1u   // owned by a thread
#define MEMMGR_CLUMP_NO_ZERO 2u  // new blocks are not zero-filled
#define MEMMGR_CLUMP_NO_LOCK 4u  // never gets locks

// Start-up; every allocating entry point runs it while clump 0 is missing.
void memmgr_init(void);
// Gives back the manager's own records (clumps, pools, locks, trap stacks)
// at the unload of a module that carries the manager; blocks still held
// by callers are not tracked and stay theirs. The next use starts afresh.
void memmgr_shutdown(void);
// Stops the memory tracker of a clump; memmgr_shutdown calls it for every
// clump before it releases anything. Set by the tracker when it first
// starts; null until then (no clump has a tracker to stop).
typedef void (*memmgr_tracker_stop_fn)(clump* c);
extern memmgr_tracker_stop_fn memmgr_tracker_stop_hook;

// n bytes in the default clump (clump 0); null for 0 bytes and when memory
// runs out (after the out-of-memory path).
void* memmgr_getmem(uint32_t n);
// n bytes in the given clump; null means the default clump.
void* memmgr_getmem_in_clump(clump* owner, uint32_t n);
// As memmgr_getmem_in_clump with the clump's debug hooks paused; the pools
// and zones take their own storage this way.
void* memmgr_getmem_internal(clump* owner, int32_t n);
// As memmgr_getmem, but a pool is asked silently and a failed C-runtime
// allocation gives null without the out-of-memory path.
void* memmgr_getmem_static(uint32_t n);

// Frees a block of any layout (long or short header, pool slot); null is
// ignored.
void memmgr_freemem(void* p);
// Frees *p and sets *p to null; a null p is ignored.
void memmgr_freemem_and_null(void** p);
// Resizes a block: keeps the old bytes, zeroes new ones; 0 frees and gives
// null; null p allocates. On failure gives null and p stays valid.
void* memmgr_regetmem(void* p, uint32_t n);

// Usable size (0 for null); the clump that owns a block.
int32_t memmgr_block_size(const void* p);
clump* memmgr_clump_owner(const void* p);

clump* memmgr_create_clump(uint32_t flags, uint32_t thread_id);
// Makes the pool of size class (size + 7) / 8 in the clump.
void memmgr_register_clump(clump* owner, uint16_t size);

// Per-thread clumps.
clump* memmgr_thread_clump(void);
clump* memmgr_current_clump(void);
void memmgr_clump_thread_exit(void* table_entry);

typedef void (*memmgr_clump_visitor)(clump* c, int32_t index, void* data);
// Visits every clump from index 63 down to 0; lock != 0 holds each clump's
// block lock around its visit.
void memmgr_for_all_clumps(memmgr_clump_visitor visit, void* data, int32_t lock);

// Stores the address of the clump's debug-hook table field in *out (null for
// a null clump) and switches automatic size-class registration off; 1 when
// an address was stored.
int32_t memmgr_clump_debug_ops(clump* c, memmgr_debug_ops*** out);

// A new recursive mutex for the memory manager's own locks.
thrMutex* memmgr_new_lock(void);

// The cross-thread free queue of the multithreaded configuration.
void memmgr_defer_free(clump* owner, void* p);
void memmgr_drain_deferred_frees(clump* owner);

int32_t memmgr_verbose(void);
void memmgr_set_verbose(int32_t on);
int32_t memmgr_out_of_memory_seen(void);
int32_t memmgr_pools_bypassed(void);
// The memory-debug mode: the constant 2 (tracking).
int32_t memmgr_debug_mode(void);

// "%s: " with the name (when not null), the formatted text, then
// " (MEMMGR_INFO)\n".
void memmgr_info(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Prints "%s:  %s\n" and stops the process.
[[noreturn]] void memmgr_fatal(const char* name, const char* message);
// The stop alone: the break callback (when installed), then the process ends.
[[noreturn]] void memmgr_break(void);
// Prints "%s:  %s\n" to the console and returns.
void memmgr_message(const char* name, const char* message);

// Out of memory in an allocation, a reallocation or a clump creation: the
// message, the callback, trap condition 2; always gives null.
void* memmgr_out_of_memory(void);
// The part shared with the array operations: verbose saved and cleared, the
// callback, the trap raise, verbose restored.
void memmgr_out_of_memory_raise(void);

// The clump a copy of the block belongs in: the block's own, unless that
// clump belongs to another thread and has no lock (then the default clump).
clump* memmgr_copy_clump(const void* block);
// The default clump (clump 0); null before start-up.
clump* memmgr_default_clump(void);
// Takes and gives back a clump's block lock, in the multithreaded
// configuration only.
void memmgr_clump_lock(clump* c);
void memmgr_clump_unlock(clump* c);

// Ready-made no-op operations for virtual tables and callbacks; callers cast
// them to the callback type they need (any arguments are ignored).
int32_t stub_return_1(void);
int32_t stub_return_0(void);

#ifdef __cplusplus
}
#endif
