// Process-wide state of the memory manager and the helpers its operations
// share; other folders use memmgr.h.
#pragma once
#include <stdint.h>
#include <string.h>

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/memmgr/memmgr_crt_internal.h"

#define MEMMGR_MAX_CLUMPS 64

// The fields every allocation reads come first, in one cache line.
struct memmgr_state {
  clump* default_clump;
  clump* main_clump;
  int32_t multithreading;
  int32_t auto_register;  // size classes registered on first use
  int32_t used_count;     // table indexes ever handed out; starts at 1
  int32_t free_head;      // first free index, -1 = none
  uint32_t* thread_slot;  // TLS index holder of each thread's clump
  thrMutex* table_lock;
  int32_t started;
  int32_t locks_made;
  int32_t verbose;  // follows the run mode
  int32_t out_of_memory_seen;
  void (*out_of_memory_callback)(const char* text);
  void (*break_callback)(void);
  int32_t pools_bypassed;
  clump* table[MEMMGR_MAX_CLUMPS];
};

extern memmgr_state memmgr_g;

// Locks are taken only in the multithreaded configuration.
static inline void memmgr_lock(thrMutex* m) {
  if (m != nullptr && memmgr_g.multithreading) m->Lock();
}
static inline void memmgr_unlock(thrMutex* m) {
  if (m != nullptr && memmgr_g.multithreading) m->Unlock();
}

// Rounds n up to a multiple of 8; 0 when the result would exceed
// MEMMGR_MAX_BLOCK (callers treat that as out of memory).
static inline uint32_t memmgr_round_size(uint64_t n) {
  if (n > MEMMGR_MAX_BLOCK) return 0;
  return (uint32_t)((n + 7u) & ~(uint64_t)7u);
}

// The size word of a block that is not a pool slot.
static inline uint32_t memmgr_size_word(const void* p) { return ((const uint32_t*)p)[-1]; }

// One 16-byte store of a repeated byte; unaligned and free to alias.
typedef unsigned char memmgr_bytes16 __attribute__((vector_size(16), aligned(1), may_alias));
static inline void memmgr_store16(char* p, memmgr_bytes16 v) { *(memmgr_bytes16*)p = v; }

// Fills n bytes, a multiple of 8. Areas up to 128 bytes, the common case,
// take a few overlapping 16-byte stores chosen by up to four compares (a
// jump table per size mispredicts when sizes vary, and the compiler's own
// expansion of a constant-size memset may be a slow string instruction);
// larger ones go to the library.
static inline void memmgr_fill(void* p, int value, size_t n) {
  char* b = static_cast<char*>(p);
  if (n < 16) {
    if (n >= 8) {
      memset(b, value, 8);
      memset(b + n - 8, value, 8);
    } else {
      memset(b, value, n);
    }
    return;
  }
  const memmgr_bytes16 v = (memmgr_bytes16){} + (unsigned char)value;
  if (n <= 32) {
    memmgr_store16(b, v);
    memmgr_store16(b + n - 16, v);
  } else if (n <= 64) {
    memmgr_store16(b, v);
    memmgr_store16(b + 16, v);
    memmgr_store16(b + n - 32, v);
    memmgr_store16(b + n - 16, v);
  } else if (n <= 128) {
    // Written out: the compiler turns a loop of these into a slow string store.
    memmgr_store16(b, v);
    memmgr_store16(b + 16, v);
    memmgr_store16(b + 32, v);
    memmgr_store16(b + 48, v);
    memmgr_store16(b + n - 64, v);
    memmgr_store16(b + n - 48, v);
    memmgr_store16(b + n - 32, v);
    memmgr_store16(b + n - 16, v);
  } else {
    // Hides what the compiler knows of n (a multiple of 8, above 128), which
    // would make it inline a string store that starts slowly, instead of
    // calling the library's vector fill.
    __asm__("" : "+r"(n));
    memset(b, value, n);
  }
}

static inline bool memmgr_is_slot(const void* p) { return ((const unsigned char*)p)[-4] == MEMMGR_SLOT_TAG; }
