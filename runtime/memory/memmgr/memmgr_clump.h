// The records of the memory manager: block headers, the clump (allocation
// context) and the debug-hook table that a memory tracker installs on a clump.
// The memory manager keeps them; the debug memory tracker, the b-trees and
// the xarrays of runtime/memory share them. Other users include
// runtime/memory/memmgr/memmgr.h.
#pragma once
#include <stdint.h>

class thrMutex;
struct pool;
struct clump;
struct memmgr_deferred;

// Long header, in front of every block that does not belong to the
// main-thread clump. The size word is the usable size with bit 1 set.
struct memmgr_long_header {
  clump* owner;
  uint32_t track_id;
  uint32_t size_word;
};
static_assert(sizeof(memmgr_long_header) == 16, "long block header is 16 bytes");

// Short header of the main-thread clump's blocks: the owner is implied and
// the size word has bit 1 clear.
struct memmgr_short_header {
  uint32_t track_id;
  uint32_t size_word;
};
static_assert(sizeof(memmgr_short_header) == 8, "short block header is 8 bytes");

// Bit 1 of a size word marks the long header. A size word's low three bits
// are 000 or 010, never the pool slot tag 's' (011), so the byte at data - 4
// tells the three layouts apart.
#define MEMMGR_LONG_HEADER_BIT 2u
#define MEMMGR_SLOT_TAG 's'

// The debug-hook table; a tracker keeps these seven operations as the first
// fields of its own record.
struct memmgr_debug_ops {
  void (*start)(clump* c, int32_t index, void* unused);
  uint32_t (*alloc)(clump* c, memmgr_debug_ops* ops, void* data, const char* owner);
  void (*realloc)(clump* c, memmgr_debug_ops* ops, uint32_t* track_id_word, void* data, const char* owner);
  void (*release)(clump* c, memmgr_debug_ops* ops, uint32_t track_id);
  void (*check)(clump* c, memmgr_debug_ops* ops, void* argument);
  void (*pause)(clump* c, memmgr_debug_ops* ops, int32_t pause);
  void (*describe)(clump* c, memmgr_debug_ops* ops, uint32_t track_id, char* text);
};

#define MEMMGR_PAGE_CACHE 8

struct clump {
  uint32_t owner_thread;      // 0: not owned by a thread
  thrMutex* block_lock;       // recursive; null = none
  uint32_t lockless;          // creation flags & 5; 1 before start-up
  uint32_t create_flags;      // creation flags & 5
  memmgr_deferred* deferred;  // made on the first cross-thread free
  thrMutex* pool_table_lock;  // recursive; null = none
  pool** pool_table;          // indexed by size class (size / 8)
  void* page_cache[MEMMGR_PAGE_CACHE];
  int32_t cached_pages;
  int32_t pools_busy;      // set while a size class is being registered
  uint32_t small_classes;  // classes up to 128 bytes get default pages
  memmgr_debug_ops* debug_ops;
  uint32_t pool_table_len;
  uint32_t no_zero_fill;       // creation flags & 2
  int32_t bytes_in_use;        // sum of usable sizes
  int32_t bytes_with_headers;  // sum of C-runtime sizes
  int32_t block_count;
  uint32_t next_free;  // links free table slots
};

// Blocks freed by another thread, queued for the owner (multithreaded
// configuration only).
#define MEMMGR_DEFER_CHUNK 64
struct memmgr_defer_chunk {
  void* blocks[MEMMGR_DEFER_CHUNK];
  int32_t count;
  memmgr_defer_chunk* next;
};
struct memmgr_deferred {
  thrMutex* lock;
  memmgr_defer_chunk* current;
  int32_t draining;
};
