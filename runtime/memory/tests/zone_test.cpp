// Memory zones, block lists and the scratch zone: bump allocation, the
// chain of blocks, oversize pieces, reset and release.
#include <gtest/gtest.h>
#include <string.h>

#include <random>
#include <vector>

#include "binding/startup/report_state/run_modes.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/memmgr/pool.h"
#include "runtime/memory/tests/pool_test_support.h"
#include "runtime/memory/xarray/block_list.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/memory_test_support.h"

namespace {

using memtest::ConsoleCapture;
using pooltest::DestroyClump;

int32_t ChainLength(const mem_zone* z) {
  int32_t n = 0;
  for (mem_zone_block* b = z->current; b != nullptr; b = b->next) n++;
  return n;
}

bool AllZoneBytes(const void* p, size_t n, unsigned char value) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; i++)
    if (b[i] != value) return false;
  return true;
}

TEST(MemZone, PiecesArePointerBumpsOfEightByteMultiples) {
  clump* c = memmgr_create_clump(0, 0);
  mem_zone* z = mem_zone_create(c, 0, 0);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->block_size, 65435u);
  EXPECT_EQ(z->owner_clump, c);
  EXPECT_EQ(memmgr_block_size(z->current), (int32_t)((65435 + 24 + 7) & ~7));
  EXPECT_NE(z->lock, nullptr);  // no owner: a lock of its own
  char* a = static_cast<char*>(mem_zone_getmem(z, 1));
  char* b = static_cast<char*>(mem_zone_getmem(z, 1));
  char* d = static_cast<char*>(mem_zone_getmem(z, 9));
  char* e = static_cast<char*>(mem_zone_getmem(z, 3));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
  EXPECT_EQ(a, reinterpret_cast<char*>(z->current + 1));
  EXPECT_EQ(b, a + 8);
  EXPECT_EQ(d, b + 8);
  EXPECT_EQ(e, d + 16);
  EXPECT_TRUE(AllZoneBytes(a, 40, 0));
  EXPECT_EQ(z->current->remaining, 65435u - 40);
  EXPECT_EQ(mem_zone_getmem(z, 0), nullptr);
  mem_zone_free(z);
  EXPECT_EQ(c->block_count, 0);
  DestroyClump(c);
}

// Blocks against a model: the chain holds every block the zone took, the
// bytes handed out add up, and a piece never overlaps another.
TEST(MemZone, BlocksChainAndRetiredBytesFollowTheModel) {
  struct Case {
    uint32_t flags;
  } cases[] = {{MEM_ZONE_OVERSIZE}, {MEM_ZONE_OVERSIZE | MEM_ZONE_NEW_FIRST}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flags);
    clump* c = memmgr_create_clump(0, 0);
    mem_zone* z = mem_zone_create(c, 200, k.flags);
    std::mt19937 rng(7);
    std::vector<std::pair<char*, uint32_t>> pieces;
    uint64_t handed_out = 0;
    for (int i = 0; i < 400; i++) {
      uint32_t n = 1 + rng() % (i % 40 == 0 ? 600 : 120);  // now and then oversize
      char* piece = static_cast<char*>(mem_zone_getmem(z, n));
      ASSERT_NE(piece, nullptr);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(piece) % 8, 0u);
      ASSERT_TRUE(AllZoneBytes(piece, n, 0));
      memset(piece, 0x77, n);
      uint32_t rounded = (n + 7) & ~7u;
      pieces.push_back({piece, rounded});
      handed_out += rounded;
      // Blocks in the chain: each has its size, and what it handed out is
      // its size less its remaining room.
      uint64_t used = 0;
      int32_t blocks = 0;
      for (mem_zone_block* b = z->current; b != nullptr; b = b->next) {
        ASSERT_EQ(b->bump, reinterpret_cast<char*>(b + 1) + (b->size - b->remaining));
        used += b->size - b->remaining;
        blocks++;
      }
      ASSERT_EQ(used, handed_out);
      ASSERT_EQ(c->block_count, 1 + blocks);
      // The retired total counts what is not in the current block.
      ASSERT_EQ((uint64_t)z->retired_bytes + (z->current->size - z->current->remaining), handed_out);
    }
    std::sort(pieces.begin(), pieces.end());
    for (size_t i = 1; i < pieces.size(); i++) ASSERT_LE(pieces[i - 1].first + pieces[i - 1].second, pieces[i].first);
    // The reset keeps only the last block of the chain, zeroed and empty.
    mem_zone_block* last = z->current;
    while (last->next != nullptr) last = last->next;
    mem_zone_reset(z);
    EXPECT_EQ(ChainLength(z), 1);
    EXPECT_EQ(z->current, last);
    EXPECT_EQ(z->current->remaining, z->current->size);
    EXPECT_EQ(z->retired_bytes, 0);
    EXPECT_TRUE(AllZoneBytes(z->current + 1, z->current->size, 0));
    EXPECT_EQ(c->block_count, 2);
    EXPECT_EQ(mem_zone_getmem(z, 8), reinterpret_cast<char*>(z->current + 1));
    mem_zone_free(z);
    EXPECT_EQ(c->block_count, 0);
    DestroyClump(c);
  }
}

TEST(MemZone, WhereANewBlockGoes) {
  mem_zone* z = mem_zone_create(nullptr, 64, MEM_ZONE_OVERSIZE);
  mem_zone_block* first = z->current;
  mem_zone_getmem(z, 56);  // 8 left
  // A new block with more room becomes the current block.
  mem_zone_getmem(z, 16);
  EXPECT_EQ(ChainLength(z), 2);
  EXPECT_NE(z->current, first);
  EXPECT_EQ(z->current->next, first);
  EXPECT_EQ(z->retired_bytes, 56);
  // One with less room goes behind the current block, which stays.
  mem_zone_block* current = z->current;
  mem_zone_getmem(z, 60);
  EXPECT_EQ(z->current, current);
  EXPECT_EQ(z->current->next->remaining, 0u);
  EXPECT_EQ(z->current->next->next, first);
  EXPECT_EQ(z->retired_bytes, 56 + 64);
  // An oversize piece has a block of its own size, behind the current one.
  char* big = static_cast<char*>(mem_zone_getmem(z, 1000));
  EXPECT_EQ(z->current, current);
  EXPECT_EQ(z->current->next->size, 1000u);
  EXPECT_EQ(big, reinterpret_cast<char*>(z->current->next + 1));
  EXPECT_EQ(z->retired_bytes, 56 + 64 + 1000);
  mem_zone_free(z);
  mem_zone_free(nullptr);
}

TEST(MemZone, NoFillResetKeepsTheBytesButStartsOver) {
  mem_zone* z = mem_zone_create(nullptr, 64, MEM_ZONE_NO_FILL);
  char* a = static_cast<char*>(mem_zone_getmem(z, 48));
  memset(a, 0x33, 48);
  mem_zone_getmem(z, 40);  // a second block with more room, in front
  mem_zone_reset(z);
  // The kept block is the last of the chain (here the first one taken),
  // handed out again from its start, with its old bytes.
  EXPECT_EQ(ChainLength(z), 1);
  EXPECT_EQ(z->current->remaining, 64u);
  char* again = static_cast<char*>(mem_zone_getmem(z, 8));
  EXPECT_EQ(again, a);
  EXPECT_EQ(again[0], 0x33);
  mem_zone_free(z);
}

TEST(MemZone, ClumpsOwnersAndLocks) {
  // A zone that no thread owns leaves a lock-less clump for clump 0.
  clump* lockless = memmgr_create_clump(MEMMGR_CLUMP_NO_LOCK, 0);
  mem_zone* shared = mem_zone_create(lockless, 0, 0);
  EXPECT_EQ(shared->owner_clump, memmgr_g.table[0]);
  EXPECT_NE(shared->lock, nullptr);
  mem_zone* owned = mem_zone_create(lockless, 0, MEM_ZONE_OWNED);
  EXPECT_EQ(owned->owner_clump, lockless);
  EXPECT_EQ(owned->owner_thread, thr_current_thread_id());
  EXPECT_EQ(owned->lock, nullptr);
  mem_zone_free(shared);
  mem_zone_free(owned);
  DestroyClump(lockless);
  // Out of memory: no zone, nothing held.
  clump* c = memmgr_create_clump(0, 0);
  for (int allowed : {0, 1}) {
    ConsoleCapture console;
    memtest::CrtFailure fail(allowed);
    EXPECT_EQ(mem_zone_create(c, 0, 0), nullptr);
  }
  EXPECT_EQ(c->block_count, 0);
  DestroyClump(c);
}

TEST(MemZoneDeathTest, OversizePiecesNeedTheFlag) {
  mem_zone* z = mem_zone_create(nullptr, 64, 0);
  EXPECT_STOP(mem_zone_getmem(z, 72), "^$");
  EXPECT_NE(mem_zone_getmem(z, 64), nullptr);
  mem_zone_free(z);
}

TEST(BlockGetmem, PiecesFillBlocksInOrder) {
  block_list_entry* list = nullptr;
  char* a = static_cast<char*>(block_getmem(&list, 10, 64, 0));
  char* b = static_cast<char*>(block_getmem(&list, 20, 64, 0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(xar_count(&list), 1);
  EXPECT_EQ(list[0].block, a);
  EXPECT_EQ(b, a + 16);
  EXPECT_EQ(list[0].used, 40);
  // 40 + 8 + a reserve of 24 would pass 64: a new block.
  char* d = static_cast<char*>(block_getmem(&list, 8, 64, 24));
  EXPECT_EQ(xar_count(&list), 2);
  EXPECT_EQ(list[1].block, d);
  EXPECT_EQ(list[1].used, 8);
  block_truncate(&list, 8);
  EXPECT_EQ(list[1].used, 0);
  EXPECT_EQ(block_getmem(&list, 8, 64, 0), d);
  // The default block size.
  block_list_entry* other = nullptr;
  block_getmem(&other, 65000, 0, 0);
  EXPECT_EQ(memmgr_block_size(other[0].block), 65440);
  block_free(&other);
  EXPECT_EQ(other, nullptr);

  ConsoleCapture console;
  EXPECT_EQ(block_getmem(&list, 65, 64, 0), nullptr);
  EXPECT_EQ(block_getmem(&list, 8, 64, 60), nullptr);
  EXPECT_EQ(console.Take(),
            "block_getmem: requested size larger than block!\n"
            "block_getmem: requested size larger than block!\n");
  block_truncate(&list, 9);
  EXPECT_EQ(console.Take(), "block_truncate: requested size larger than block!\n");
  EXPECT_EQ(list[1].used, 8);
  block_free(&list);
  EXPECT_EQ(list, nullptr);
  block_free(&list);
  block_truncate(&list, 1);
  EXPECT_EQ(console.Take(), "block_truncate: requested size larger than block!\n");
}

TEST(BlockGetmemDeathTest, OtherRunModesCrashOut) {
  // The crash-out exception goes unhandled: the process ends with it.
  block_list_entry* list = nullptr;
  EXPECT_EXIT(
      {
        memtest::StopsAreVisible();
        set_run_mode(1);
        block_getmem(&list, 100, 64, 0);
      },
      ::testing::ExitedWithCode(0x25),
      "^block_getmem: requested size larger than block!\nUnhandled exception 0xC0000025\n$");
  EXPECT_EXIT(
      {
        memtest::StopsAreVisible();
        set_run_mode(1);
        block_truncate(&list, 1);
      },
      ::testing::ExitedWithCode(0x25), "^block_truncate: requested size larger than block!\n");
}

TEST(ScratchZone, ShortLivedPiecesInOneZone) {
  mem_zone* z = scratch_zone_create();
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(scratch_zone_create(), z);  // one zone for the process
  EXPECT_EQ(z->block_size, 0x8000u);
  EXPECT_EQ(z->owner_clump, memmgr_current_clump());
  EXPECT_EQ(z->flags, MEM_ZONE_OWNED | MEM_ZONE_OVERSIZE);
  char* a = static_cast<char*>(scratch_getmem(100));
  char* b = static_cast<char*>(scratch_getmem(1));
  EXPECT_EQ(b, a + 104);
  EXPECT_NE(scratch_getmem(0x10000), nullptr);  // oversize pieces are allowed
  // 0 (and below) empties the zone and gives null.
  EXPECT_EQ(scratch_getmem(0), nullptr);
  EXPECT_EQ(z->current->remaining, z->current->size);
  EXPECT_EQ(scratch_getmem(-5), nullptr);
  EXPECT_EQ(ChainLength(z), 1);
  scratch_zone_destroy();
  // The next piece makes a new zone. A forgotten or detached zone is the
  // caller's to free.
  ASSERT_NE(scratch_getmem(8), nullptr);
  mem_zone* made = scratch_zone_create();
  scratch_zone_forget();
  mem_zone* fresh = scratch_zone_create();
  EXPECT_NE(fresh, made);
  scratch_zone_detach();
  mem_zone_free(made);
  mem_zone_free(fresh);
  scratch_zone_destroy();  // there is none: nothing happens
}

}  // namespace
