// The ring of the older formatter, shared by its sources.
#pragma once
#include <stdint.h>

enum { BTK_OLD_RING_SLOTS = 9 };

// One slot: the text of a call and the two work buffers (byte xarrays)
// with the capacities they were made with.
struct btk_old_slot {
  char* text;
  char* wide;
  char* piece;
  int32_t wide_capacity;
  int32_t piece_capacity;
};

struct btk_old_ring {
  btk_old_slot slots[BTK_OLD_RING_SLOTS];
  int32_t last;  // the slot used last, -1 before the first call
};
static_assert(sizeof(btk_old_ring) == 296, "the ring record is 296 bytes");

// The calling thread's ring, made at its first use; null when memory runs
// out.
btk_old_ring* btk_old_ring_of_thread(void);
// Advances the ring and readies the slot: made at its first use, its text
// emptied afterwards. Null when memory runs out.
btk_old_slot* btk_old_next_slot(btk_old_ring* ring);
