// Pools of fixed-size slots: page layout, slot reuse, the page order, the
// clump's page cache and the pool's spare, fills, debug hooks, consistency
// checks and the stops of broken pools.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/memmgr/pool.h"
#include "runtime/memory/tests/pool_test_support.h"
#include "tests/support/memory_test_support.h"

namespace {

using memtest::ConsoleCapture;
using memtest::CrtFailure;
using pooltest::CheckPool;
using pooltest::DestroyClump;
using pooltest::DestroyPool;

pool_slot_header* Header(void* slot) { return static_cast<pool_slot_header*>(slot) - 1; }

bool AllPoolBytes(const void* p, size_t n, unsigned char value) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; i++)
    if (b[i] != value) return false;
  return true;
}

// Fills a pool's first page, so the next slot needs another page.
std::vector<void*> FillPage(pool* p) {
  std::vector<void*> slots;
  uint32_t per_page = p->page_data_bytes / p->slot_stride;
  for (uint32_t i = 0; i < per_page; i++) slots.push_back(pool_getmem(p));
  return slots;
}

TEST(PoolLayout, SlotSizesPagesAndPositions) {
  struct Case {
    uint32_t request, page_data, slot_size, page_bytes, per_page;
  } cases[] = {
      {328, 0, 328, 65467, 194},    // the file-handle pools: 65,435 / 336
      {1, 0, 8, 65467, 4089},       // rounded up to 8; stride 16
      {40, 640, 40, 672, 13},       // a size-class page: 128 x 5 slots of 48
      {5000, 4000, 5000, 5040, 1},  // too small a page grows to one slot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    pool* p = pool_create(c.request, c.page_data, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->slot_size, c.slot_size);
    EXPECT_EQ(p->slot_stride, c.slot_size + 8);
    EXPECT_EQ(p->page_bytes, c.page_bytes);
    EXPECT_EQ(p->page_data_bytes / p->slot_stride, c.per_page);
    EXPECT_EQ(p->owner_clump, memmgr_g.table[0]);
    EXPECT_EQ(memmgr_block_size(p->first_page), (int32_t)((c.page_bytes + 7) & ~7u));
    // Slots follow the 32-byte header at the stride; a position is the
    // header's offset / 8, so the first is 4.
    pool_page* page = p->first_page;
    std::vector<void*> slots = FillPage(p);
    for (uint32_t i = 0; i < c.per_page; i++) {
      char* expected = (char*)page + 32 + i * p->slot_stride + 8;
      ASSERT_EQ(slots[i], expected) << i;
      EXPECT_EQ(Header(slots[i])->tag, 's');
      EXPECT_EQ(Header(slots[i])->position, (32 + i * p->slot_stride) / 8);
      EXPECT_EQ(pool_page_of_slot(slots[i]), page);
      EXPECT_EQ(memmgr_block_size(slots[i]), (int32_t)c.slot_size);
      EXPECT_EQ(memmgr_clump_owner(slots[i]), memmgr_g.table[0]);
      EXPECT_TRUE(AllPoolBytes(slots[i], c.slot_size, 0));
    }
    EXPECT_EQ(page->first_free, 0);
    EXPECT_EQ(page->used, c.per_page);
    CheckPool(p);
    for (void* s : slots) memmgr_freemem(s);
    DestroyPool(p);
  }
}

TEST(PoolPages, The195thSlotOpensASecondPageInFront) {
  clump* c = memmgr_create_clump(0, 0);
  pool* p = pool_create_in_clump(c, 328, 0, 0);
  pool_page* first = p->first_page;
  std::vector<void*> slots = FillPage(p);
  EXPECT_EQ(p->current_page, nullptr);  // every page is full
  void* next = pool_getmem(p);
  EXPECT_EQ(p->page_count, 2);
  EXPECT_NE(p->first_page, first);
  EXPECT_EQ(pool_page_of_slot(next), p->first_page);
  EXPECT_EQ(p->first_page->next, first);
  EXPECT_EQ(p->current_page, p->first_page);
  CheckPool(p);

  // A full page that gets a slot back becomes the current page and moves
  // behind the old current one; the next slot still comes from the front.
  memmgr_freemem(slots[10]);
  slots.erase(slots.begin() + 10);
  EXPECT_EQ(p->current_page, first);
  EXPECT_EQ(p->first_page->next, first);
  CheckPool(p);
  slots.push_back(next);
  for (void* s : slots) memmgr_freemem(s);
  DestroyPool(p);
  DestroyClump(c);
}

TEST(PoolPages, FreedSlotsAreReusedLastInFirstOut) {
  pool* p = pool_create(24, 0, 0);
  void* keep = pool_getmem(p);  // the page never empties
  void* a = pool_getmem(p);
  void* b = pool_getmem(p);
  void* c = pool_getmem(p);
  memmgr_freemem(a);
  memmgr_freemem(c);
  memmgr_freemem(b);
  EXPECT_EQ(pool_getmem(p), b);
  EXPECT_EQ(pool_getmem(p), c);
  EXPECT_EQ(pool_getmem(p), a);
  CheckPool(p);
  (void)keep;
  pool_reset(p);
  DestroyPool(p);
}

TEST(PoolPages, EmptyDefaultPagesWaitInTheClumpsCacheOfEight) {
  clump* c = memmgr_create_clump(0, 0);
  // The only page of a default-size pool goes to the cache when it empties,
  // and the next slot takes it back from there with cleared tracking ids.
  pool* p = pool_create_in_clump(c, 328, 0, 0);
  pool_page* page = p->first_page;
  void* s = pool_getmem(p);
  memmgr_freemem(s);
  EXPECT_EQ(p->first_page, nullptr);
  EXPECT_EQ(p->current_page, nullptr);
  EXPECT_EQ(p->page_count, 0);
  ASSERT_EQ(c->cached_pages, 1);
  EXPECT_EQ(c->page_cache[0], page);
  for (uint32_t off = 32; off + 336 <= p->page_bytes; off += 336) pool_slot_at(page, off / 8)->track_id = 0xABCD;
  void* again = pool_getmem(p);
  EXPECT_EQ(pool_page_of_slot(again), page);
  EXPECT_EQ(c->cached_pages, 0);
  EXPECT_EQ(p->page_count, 1);
  for (uint32_t off = 32; off + 336 <= p->page_bytes; off += 336)
    EXPECT_EQ(pool_slot_at(page, off / 8)->track_id, 0u) << off;
  memmgr_freemem(again);

  // Nine pools empty their pages: eight wait, the ninth is freed. Every
  // page is accounted for by the clump's blocks: records plus cached pages.
  std::vector<pool*> pools;
  for (int i = 0; i < 8; i++) pools.push_back(pool_create_in_clump(c, 328, 0, 0));
  EXPECT_EQ(c->cached_pages, 1);  // a new pool's first page is always new
  std::vector<void*> slots;
  for (pool* q : pools) slots.push_back(pool_getmem(q));
  for (void* slot : slots) memmgr_freemem(slot);
  EXPECT_EQ(c->cached_pages, 8);
  EXPECT_EQ(c->block_count, 9 + 8);
  // The cache is a stack: the most recently cached page comes out first.
  pool_page* top = static_cast<pool_page*>(c->page_cache[7]);
  void* from_cache = pool_getmem(pools[0]);
  EXPECT_EQ(pool_page_of_slot(from_cache), top);
  memmgr_freemem(from_cache);
  EXPECT_EQ(c->cached_pages, 8);
  for (pool* q : pools) DestroyPool(q);
  DestroyPool(p);
  DestroyClump(c);
}

TEST(PoolPages, OtherPageSizesKeepOneSpareAndTheirOnlyPage) {
  clump* c = memmgr_create_clump(0, 0);
  pool* p = pool_create_in_clump(c, 40, 480, 0);  // 10 slots a page
  std::vector<void*> first = FillPage(p);
  pool_page* first_page = p->first_page;
  std::vector<void*> second = FillPage(p);
  std::vector<void*> third = FillPage(p);
  ASSERT_EQ(p->page_count, 3);
  pool_page* third_page = p->first_page;
  for (void* s : third) memmgr_freemem(s);
  EXPECT_EQ(p->spare_page, third_page);
  EXPECT_EQ(p->page_count, 2);
  for (void* s : second) memmgr_freemem(s);  // a spare exists: freed
  EXPECT_EQ(p->spare_page, third_page);
  EXPECT_EQ(p->page_count, 1);
  EXPECT_EQ(c->block_count, 1 + 2);
  // The only page stays, and the spare is no longer needed.
  for (void* s : first) memmgr_freemem(s);
  EXPECT_EQ(p->first_page, first_page);
  EXPECT_EQ(p->current_page, first_page);
  EXPECT_EQ(p->spare_page, nullptr);
  EXPECT_EQ(p->page_count, 1);
  EXPECT_EQ(c->block_count, 1 + 1);
  EXPECT_EQ(c->cached_pages, 0);
  CheckPool(p);
  // A spare goes back into use with the free list it had.
  std::vector<void*> again = FillPage(p);
  std::vector<void*> more = FillPage(p);
  for (void* s : more) memmgr_freemem(s);
  pool_page* spare = p->spare_page;
  ASSERT_NE(spare, nullptr);
  uint16_t head = spare->first_free;
  void* from_spare = pool_getmem(p);
  EXPECT_EQ(pool_page_of_slot(from_spare), spare);
  EXPECT_EQ(Header(from_spare)->position, head);
  CheckPool(p);
  memmgr_freemem(from_spare);
  for (void* s : again) memmgr_freemem(s);
  DestroyPool(p);
  DestroyClump(c);
}

TEST(PoolDestroy, InUseUntilTheLastSlotGoes) {
  clump* c = memmgr_create_clump(0, 0);
  pool* p = pool_create_in_clump(c, 40, 480, 0);
  EXPECT_EQ(pool_in_use(p), 0);
  std::vector<void*> first = FillPage(p);
  void* on_second = pool_getmem(p);
  EXPECT_EQ(pool_in_use(p), 1);
  for (void* s : first) memmgr_freemem(s);
  EXPECT_EQ(pool_in_use(p), 1) << "a slot on another page is still used";
  memmgr_freemem(on_second);
  EXPECT_EQ(pool_in_use(p), 0);
  EXPECT_EQ(pool_in_use(nullptr), 0);
  pool_destroy(nullptr);
  // Pages, spare, lock and record go; LeakSanitizer sees what stays.
  pool_destroy(p);
  DestroyClump(c);
}

// A random run of allocations and frees against a model of the live slots.
// Every page the clump holds is in the pool, its spare or the page cache,
// and the page list keeps its order after every step.
TEST(PoolModel, RandomRunsKeepThePagesConsistent) {
  struct Case {
    uint32_t slot_size, page_data;
  } cases[] = {{24, 320}, {328, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.slot_size);
    clump* c = memmgr_create_clump(0, 0);
    pool* p = pool_create_in_clump(c, k.slot_size, k.page_data, 0);
    std::mt19937 rng(20240611);
    std::vector<void*> live;
    std::set<void*> live_set;
    for (int step = 0; step < 6000; step++) {
      // Phases of growth and shrinking move pages in and out of use.
      bool grow = (step / 1000) % 2 == 0;
      if (live.empty() || rng() % 100 < (grow ? 65u : 35u)) {
        void* s = pool_getmem(p);
        ASSERT_TRUE(live_set.insert(s).second) << "slot handed out twice";
        ASSERT_TRUE(AllPoolBytes(s, p->slot_size, 0));
        memset(s, 0x5A, p->slot_size);
        live.push_back(s);
      } else {
        size_t i = rng() % live.size();
        void* s = live[i];
        live[i] = live.back();
        live.pop_back();
        live_set.erase(s);
        // A page that keeps other slots stays with the pool; look at it.
        bool page_stays = pool_page_of_slot(s)->used > 1;
        memmgr_freemem(s);
        if (page_stays) {
          ASSERT_EQ(Header(s)->tag, POOL_SLOT_FREE);
          ASSERT_TRUE(AllPoolBytes(s, p->slot_size, 0xFF));
        }
      }
      if (step % 50 == 0 || step == 5999) {
        pooltest::PoolShape shape = CheckPool(p);
        ASSERT_EQ(shape.used, (int32_t)live.size());
        ASSERT_LE(c->cached_pages, 8);
        int32_t pages = p->page_count + (p->spare_page != nullptr) + c->cached_pages;
        ASSERT_EQ(c->block_count, 1 + pages);
      }
    }
    EXPECT_EQ(pool_statistics(c, 0, nullptr), 0);
    for (void* s : live) memmgr_freemem(s);
    CheckPool(p);
    EXPECT_EQ(p->page_count, k.page_data == 0 ? 0 : 1);
    DestroyPool(p);
    DestroyClump(c);
  }
}

TEST(PoolFill, FreedSlotsAreOverwrittenAndNoFillPoolsAreLeftAlone) {
  // Slots from 4000 bytes on are overwritten at their two ends only.
  struct Case {
    uint32_t size;
    uint32_t flags;
    size_t head, tail;  // bytes 0xFF at either end; the rest keeps 0x11
  } cases[] = {
      {104, 0, 104, 0}, {3992, 0, 3992, 0}, {4000, 0, 1000, 1000}, {6000, 0, 1000, 1000}, {104, POOL_NO_FILL, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    pool* p = pool_create(c.size, 0, c.flags);
    char* keep = static_cast<char*>(pool_getmem(p));  // keeps the page alive
    char* s = static_cast<char*>(pool_getmem(p));
    memset(s, 0x11, c.size);
    memmgr_freemem(s);
    EXPECT_TRUE(AllPoolBytes(s, c.head, 0xFF));
    EXPECT_TRUE(AllPoolBytes(s + c.head, c.size - c.head - c.tail, 0x11));
    EXPECT_TRUE(AllPoolBytes(s + c.size - c.tail, c.tail, 0xFF));
    // A no-fill pool hands the old bytes out again.
    char* again = static_cast<char*>(pool_getmem(p));
    EXPECT_EQ(again, s);
    EXPECT_EQ(again[0], c.flags & POOL_NO_FILL ? 0x11 : 0);
    memmgr_freemem(again);
    memmgr_freemem(keep);
    DestroyPool(p);
  }
}

TEST(PoolReset, EmptiesThePoolAndKeepsOnePage) {
  clump* c = memmgr_create_clump(0, 0);
  pool* p = pool_create_in_clump(c, 40, 480, 0);
  FillPage(p);
  FillPage(p);
  std::vector<void*> third = FillPage(p);
  for (void* s : third) memmgr_freemem(s);  // becomes the spare
  pool_page* keep = p->first_page;
  pool_reset(p);
  EXPECT_EQ(p->first_page, keep);
  EXPECT_EQ(p->current_page, keep);
  EXPECT_EQ(p->spare_page, nullptr);
  EXPECT_EQ(p->page_count, 1);
  EXPECT_EQ(keep->used, 0);
  EXPECT_EQ(c->block_count, 2);
  CheckPool(p);
  // The pages freed were default-size pages too: they are freed, not cached.
  pool* q = pool_create_in_clump(c, 328, 0, 0);
  FillPage(q);
  pool_page* last_page = pool_page_of_slot(pool_getmem(q));
  pool_reset(q);
  EXPECT_EQ(last_page, q->first_page);
  EXPECT_EQ(q->page_count, 1);
  EXPECT_EQ(c->cached_pages, 0);
  // A pool whose only page went to the cache is reset to no page at all.
  memmgr_freemem(pool_getmem(q));
  pool_reset(q);
  EXPECT_EQ(q->page_count, 0);
  EXPECT_NE(pool_getmem(q), nullptr);
  DestroyPool(q);
  DestroyPool(p);
  DestroyClump(c);
}

// A debug-hook table that records the tracking ids it is told about.
struct PoolTracker {
  memmgr_debug_ops ops = {};
  uint32_t next_id = 500;
  std::vector<uint32_t> released;
  std::vector<std::string> checks;
};
PoolTracker* g_pool_tracker;

void InstallTracker(clump* c, PoolTracker* t) {
  g_pool_tracker = t;
  t->ops.alloc = [](clump*, memmgr_debug_ops*, void*, const char*) { return g_pool_tracker->next_id++; };
  t->ops.release = [](clump*, memmgr_debug_ops*, uint32_t id) { g_pool_tracker->released.push_back(id); };
  t->ops.check = [](clump*, memmgr_debug_ops*, void* argument) {
    g_pool_tracker->checks.push_back(static_cast<const char*>(argument));
  };
  t->ops.describe = [](clump*, memmgr_debug_ops*, uint32_t id, char* text) { snprintf(text, 64, "id %u", id); };
  c->debug_ops = &t->ops;
}

TEST(PoolDebugHooks, SlotsCarryTrackingIdsToTheReleaseHook) {
  clump* c = memmgr_create_clump(0, 0);
  pool* p = pool_create_in_clump(c, 16, 0, 0);
  PoolTracker t;
  InstallTracker(c, &t);
  void* a = pool_getmem(p);
  void* b = pool_getmem(p);
  void* d = pool_getmem(p);
  EXPECT_EQ(Header(a)->track_id, 500u);
  EXPECT_EQ(Header(b)->track_id, 501u);
  memmgr_freemem(b);
  EXPECT_EQ(t.released, std::vector<uint32_t>({501}));
  // The reset tells the tracker about every slot still in use.
  t.released.clear();
  pool_reset(p);
  std::sort(t.released.begin(), t.released.end());
  EXPECT_EQ(t.released, std::vector<uint32_t>({500, 502}));
  (void)d;

  // The statistics run the check operation, and the listing mode prints
  // each page and, on pages with few slots in use, each slot.
  pool* sized = nullptr;
  memmgr_register_clump(c, 16);
  sized = c->pool_table[2];
  void* s1 = memmgr_getmem_in_clump(c, 16);
  void* s2 = memmgr_getmem_in_clump(c, 16);
  EXPECT_EQ(pool_statistics(c, 5, (void*)"arg"), 0);
  EXPECT_EQ(t.checks, std::vector<std::string>({"arg"}));
  ConsoleCapture console;
  // The pool's record and page took ids 503 and 504.
  EXPECT_EQ(pool_page_statistics(sized, sized->first_page, 0, 1), 83);
  EXPECT_EQ(console.Take(),
            "   page 0: 83 free slots (2 alloc)\n"
            "      slot 4: id 505\n"
            "      slot 7: id 506\n");
  memmgr_freemem(s1);
  memmgr_freemem(s2);
  c->debug_ops = nullptr;
  DestroyPool(p);
  DestroyClump(c);
}

TEST(PoolMemmgr, SizeClassPoolsServeTheManager) {
  clump* c = memmgr_create_clump(0, 0);
  memmgr_register_clump(c, 24);
  pool* p = c->pool_table[3];
  ASSERT_NE(p, nullptr);
  // 128 slots' worth of class size, as page data: 3072 bytes, 96 slots.
  EXPECT_EQ(p->page_data_bytes, 3072u);
  EXPECT_NE(p->lock, nullptr);
  void* s = memmgr_getmem_in_clump(c, 20);
  EXPECT_EQ(pool_page_of_slot(s)->owner, p);
  // Resizing moves a slot into a new block and frees the slot.
  memset(s, 0x42, 24);
  void* grown = memmgr_regetmem(s, 100);
  EXPECT_EQ(static_cast<uint32_t*>(grown)[-1], 104u | 2u);  // a long header
  EXPECT_TRUE(AllPoolBytes(grown, 24, 0x42));
  EXPECT_TRUE(AllPoolBytes(static_cast<char*>(grown) + 24, 80, 0));
  EXPECT_EQ(p->first_page->used, 0);
  void* back = memmgr_regetmem(grown, 24);
  EXPECT_EQ(pool_page_of_slot(back)->owner, p);
  memmgr_freemem(back);
  // Classes of the largest registrable sizes still get pages of one slot.
  memmgr_register_clump(c, 65000);
  pool* big = c->pool_table[(65000 + 7) / 8];
  ASSERT_NE(big, nullptr);
  void* b = memmgr_getmem_in_clump(c, 65000);
  EXPECT_EQ(pool_page_of_slot(b)->owner, big);
  memmgr_freemem(b);
  DestroyClump(c);
}

TEST(PoolMemmgr, OutOfMemoryStopsUnlessSilent) {
  clump* c = memmgr_create_clump(0, 0);
  pool* p = pool_create_in_clump(c, 40, 480, 0);
  std::vector<void*> slots = FillPage(p);
  {
    ConsoleCapture console;
    CrtFailure fail(0);
    EXPECT_EQ(pool_getmem_static(p, 1), nullptr);
    EXPECT_EQ(console.Take(), " Serious error - out of virtual memory.\n");
  }
  CheckPool(p);
  EXPECT_STOP(
      {
        CrtFailure fail(0);
        pool_getmem(p);
      },
      "pool_getmem: memmgr_getmem_internal\\(\\) failed \\(MEMMGR_INFO\\)\n$");
  EXPECT_STOP(
      {
        CrtFailure fail(0);
        pool_getmem_static(p, 0);
      },
      "pool_getmem_static: memmgr_getmem_internal\\(\\) failed \\(MEMMGR_INFO\\)\n$");
  {
    ConsoleCapture console;
    CrtFailure fail(0);
    EXPECT_EQ(pool_create_in_clump(c, 40, 0, 0), nullptr);
  }
  {
    ConsoleCapture console;
    CrtFailure fail(1);  // the record, not the page
    EXPECT_EQ(pool_create_in_clump(c, 40, 0, 0), nullptr);
  }
  EXPECT_EQ(c->block_count, 2);
  for (void* s : slots) memmgr_freemem(s);
  DestroyPool(p);
  DestroyClump(c);
}

using PoolDeathTest = ::testing::Test;

TEST_F(PoolDeathTest, BrokenPoolsStop) {
  pool* p = pool_create(40, 480, 0);
  void* a = pool_getmem(p);
  void* b = pool_getmem(p);
  // Freed twice: the second free finds a free slot's tag.
  EXPECT_STOP(
      {
        memmgr_freemem(a);
        memmgr_freemem(a);
      },
      "^$");
  // A slot whose page lost its magic.
  EXPECT_STOP(
      {
        p->first_page->magic = 0;
        memmgr_freemem(a);
      },
      "^$");
  // A full first page with free slots behind it.
  EXPECT_STOP(
      {
        while (p->first_page->first_free != 0) pool_getmem(p);
        pool_page* full = p->first_page;
        pool_page* other = static_cast<pool_page*>(memmgr_getmem(p->page_bytes));
        pool_format_page(p, other, 0);
        full->next = other;
        other->prev = full;
        pool_getmem(p);
      },
      "^pool_getmem: should never have empty slots after full pages \\(MEMMGR_INFO\\)\n$");
  // Slot positions are 16 bits of 8-byte units: larger pages cannot be.
  EXPECT_STOP(pool_create(8, 600000, 0), "^pool_create_in_clump:  invalid request\n$");
  memmgr_freemem(a);
  memmgr_freemem(b);
  DestroyPool(p);
}

TEST_F(PoolDeathTest, StatisticsFindDamagedSlotsAndPages) {
  clump* c = memmgr_create_clump(0, 0);
  memmgr_register_clump(c, 40);
  pool* p = c->pool_table[5];
  void* a = memmgr_getmem_in_clump(c, 40);
  void* b = memmgr_getmem_in_clump(c, 40);
  pool_page* page = p->first_page;
  EXPECT_EQ(memmgr_statistics_all_clumps(), 0);
  struct Case {
    const char* what;
    void (*damage)(pool* p, pool_page* page, void* a, void* b);
    const char* output;
  } cases[] = {
      {"free list off the slots", [](pool*, pool_page* pg, void*, void*) { pg->first_free = 5; },
       "^memmgr_pool_visit_slots: invalid slot id 5 found in free slot \\(MEMMGR_INFO\\)\n$"},
      {"free list beyond the page", [](pool*, pool_page* pg, void*, void*) { pg->first_free = 4000; },
       "invalid slot id 4000 found in free slot"},
      {"used slot on the free list", [](pool*, pool_page* pg, void* a, void*) { pg->first_free = Header(a)->position; },
       "^pool statistics: slot id 4 is on free list with bad password \\(MEMMGR_INFO\\)\n$"},
      {"free list loop",
       [](pool*, pool_page* pg, void*, void*) { pool_slot_at(pg, pg->first_free)->position = pg->first_free; },
       "invalid slot id 16 found in free slot"},
      {"used slot with another position", [](pool*, pool_page*, void*, void* b) { Header(b)->position = 4; },
       "^pool slot_statistics: invalid slot id 4 found in used slot 10 \\(MEMMGR_INFO\\)\n$"},
      {"bad tag", [](pool*, pool_page*, void*, void* b) { Header(b)->tag = 0x42; },
       "^memmgr_pool_visit_slots: invalid password found in slot 10 \\(MEMMGR_INFO\\)\n$"},
      {"page count", [](pool* p, pool_page*, void*, void*) { p->page_count = 3; },
       "^pool_statistics: page count mismatch, pool 3 vs linked 1 \\(MEMMGR_INFO\\)\n$"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_STOP(
        {
          memmgr_set_verbose(1);
          k.damage(p, page, a, b);
          pool_statistics(c, 9, nullptr);
        },
        k.output);
  }
  // Without verbose a page count mismatch passes.
  p->page_count = 3;
  EXPECT_EQ(pool_statistics(c, 9, nullptr), 0);
  p->page_count = 1;
  // The visit of the slots for a tracker stops at a bad tag.
  PoolTracker t;
  InstallTracker(c, &t);
  EXPECT_STOP(
      {
        Header(b)->tag = 0x42;
        memmgr_pool_visit_slots(p);
      },
      "^memmgr_pool_visit_slots: invalid password found in slot 10 \\(MEMMGR_INFO\\)\n$");
  c->debug_ops = nullptr;
  memmgr_freemem(a);
  memmgr_freemem(b);
  DestroyClump(c);
}

}  // namespace
