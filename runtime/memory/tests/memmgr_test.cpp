// The memory manager: block layout, zero fill, 0xFF on free, resizing, the
// out-of-memory path, misuse stops, clumps and their debug hooks.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <thread>
#include <vector>

#include "binding/startup/report/tk_runmode.h"
#include "binding/startup/report_state/run_modes.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/tests/pool_test_support.h"
#include "runtime/memory/traps/trap.h"
#include "tests/support/memory_test_support.h"

namespace {

using memtest::ConsoleCapture;
using memtest::CrtFailure;

// The size word sits directly before the block. Sizes are multiples of 8, so the low three bits
// are free for flags: the tests expect 104 | 2 = 106 under a long header and a bare 24 under a
// short one.
uint32_t SizeWord(const void* p) { return static_cast<const uint32_t*>(p)[-1]; }
// The word ahead of the size word, 8 bytes before the block. It stays 0 unless a debug hook
// supplied an id.
uint32_t TrackId(const void* p) { return static_cast<const uint32_t*>(p)[-2]; }
// Reads the pointer 16 bytes before the block (two 8-byte pointers back). That is the start of the
// long header, so call it only on blocks whose size word carries the 2 flag; a short header keeps
// no owner there.
clump* LongOwner(const void* p) { return static_cast<clump* const*>(p)[-2]; }

// With n equal to 0 this is true, which the resize test relies on when a step leaves no grown
// bytes to check.
bool AllBytes(const void* p, size_t n, unsigned char value) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; i++)
    if (b[i] != value) return false;
  return true;
}

// Initialises before reading the table, so a test can call it first. It runs again in test after
// test, so memmgr_init has to tolerate repeated calls.
clump* Global() {
  memmgr_init();
  return memmgr_g.table[0];
}

// Clumps made by a test are released by the test (the manager never
// destroys a clump).
using pooltest::DestroyClump;

TEST(MemmgrGetmem, BlocksAreRoundedZeroedAndCarryTheLongHeader) {
  EXPECT_EQ(memmgr_getmem(0), nullptr);
  // Requests round up to the next multiple of 8: 13 gives (13 + 7) & ~7 = 16, 65537 gives 65544,
  // and 8 stays 8.
  struct Case {
    uint32_t request, usable;
  } cases[] = {{1, 8}, {8, 8}, {9, 16}, {13, 16}, {100, 104}, {1017, 1024}, {65537, 65544}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    void* p = memmgr_getmem(c.request);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    EXPECT_EQ(memmgr_block_size(p), (int32_t)c.usable);
    EXPECT_EQ(SizeWord(p), c.usable | 2u);
    EXPECT_EQ(TrackId(p), 0u);
    EXPECT_EQ(LongOwner(p), Global());
    // The public lookup has to agree with the pointer read straight from the header.
    EXPECT_EQ(memmgr_clump_owner(p), Global());
    EXPECT_TRUE(AllBytes(p, c.usable, 0));
    memmgr_freemem(p);
  }
  EXPECT_EQ(memmgr_block_size(nullptr), 0);
}

TEST(MemmgrGetmem, CountersReturnAfterAllocationAndFree) {
  clump* g = Global();
  // Baselines are taken first and only differences are checked, because the global clump may
  // already hold blocks from elsewhere in the process.
  int32_t in_use = g->bytes_in_use, with_headers = g->bytes_with_headers, blocks = g->block_count;
  void* p = memmgr_getmem(100);
  // A request of 100 counts as its rounded 104 bytes here, and as 104 + 16 = 120 in the counter
  // that includes the long header.
  EXPECT_EQ(g->bytes_in_use, in_use + 104);
  EXPECT_EQ(g->bytes_with_headers, with_headers + 120);
  EXPECT_EQ(g->block_count, blocks + 1);
  p = memmgr_regetmem(p, 200);
  // A resize replaces the old size in both counters instead of adding to it: 104 becomes 200 and
  // 120 becomes 216. The block count stays at one more than before.
  EXPECT_EQ(g->bytes_in_use, in_use + 200);
  EXPECT_EQ(g->bytes_with_headers, with_headers + 216);
  memmgr_freemem(p);
  EXPECT_EQ(g->bytes_in_use, in_use);
  EXPECT_EQ(g->bytes_with_headers, with_headers);
  EXPECT_EQ(g->block_count, blocks);
}

TEST(MemmgrGetmem, MainThreadClumpBlocksCarryTheShortHeader) {
  clump* main = memmgr_current_clump();  // the main-thread clump while threads are off
  ASSERT_EQ(main, memmgr_g.main_clump);
  ASSERT_NE(main, Global());
  void* p = memmgr_getmem_in_clump(main, 20);
  // 20 rounds to 24, and the word has no 2 flag: that is what marks the short header. The owner
  // must therefore be found without an owner pointer in front of the block.
  EXPECT_EQ(SizeWord(p), 24u);
  EXPECT_EQ(memmgr_clump_owner(p), main);
  // Fills all 24 usable bytes, not just the 20 requested, since a resize preserves the rounded
  // size. Growing to 40 then has to zero exactly the 16 bytes after them.
  memset(p, 0x11, 24);
  p = memmgr_regetmem(p, 40);
  EXPECT_EQ(SizeWord(p), 40u);
  EXPECT_TRUE(AllBytes(p, 24, 0x11));
  EXPECT_TRUE(AllBytes(static_cast<char*>(p) + 24, 16, 0));
  // An absolute count, unlike the global clump's tests: it holds only while nothing else keeps a
  // block in the main-thread clump.
  EXPECT_EQ(main->block_count, 1);
  memmgr_freemem(p);
  EXPECT_EQ(main->block_count, 0);
}

// The C runtime's free, watched: the area's bytes as they were handed back.
std::vector<unsigned char> g_released;
// The free callback receives only a pointer, so the test must store the whole area's length,
// header included, here before each watched free.
size_t g_release_length = 0;
// Copies the bytes before releasing them, because reading the area after free would be undefined.
// The pointer is the start of the header, not the block the caller used.
void WatchingFree(void* area) {
  g_released.assign(static_cast<unsigned char*>(area), static_cast<unsigned char*>(area) + g_release_length);
  free(area);
}

TEST(MemmgrFreemem, FillsSmallAreasWhollyAndLargeOnesAtTheirEnds) {
  struct Case {
    // The limit applies to the whole area, header included: 3976 + 16 = 3992 is filled throughout,
    // while 3984 + 16 = 4000 gets only its first and last 1000 bytes filled.
    uint32_t request;
    bool whole;
  } cases[] = {{100, true}, {3976, true}, {3984, false}, {70000, false}};
  memmgr_crt_ops saved = memmgr_crt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    char* p = static_cast<char*>(memmgr_getmem(c.request));
    uint32_t usable = (uint32_t)memmgr_block_size(p);
    size_t total = usable + 16;
    // A pattern that is neither 0 nor 0xFF, so bytes the fill left alone can be told from filled
    // ones.
    memset(p, 0x5A, usable);
    g_release_length = total;
    memmgr_crt.free = WatchingFree;
    memmgr_freemem(p);
    // Restored before the assertions, since a failing ASSERT returns from the test at once and
    // would leave the hook installed with a stale length.
    memmgr_crt = saved;
    ASSERT_EQ(g_released.size(), total);
    if (c.whole) {
      EXPECT_TRUE(AllBytes(g_released.data(), total, 0xFF));
    } else {
      EXPECT_TRUE(AllBytes(g_released.data(), 1000, 0xFF));
      // For an area of 4000 bytes this covers 1984 bytes, offsets 1000 to 2983. The 16 bytes just
      // ahead of the final 1000 are not examined.
      EXPECT_TRUE(AllBytes(g_released.data() + 1000, total - 2016, 0x5A));
      EXPECT_TRUE(AllBytes(g_released.data() + total - 1000, 1000, 0xFF));
    }
  }
  // Freeing null does nothing, and the nulling variant accepts a null address as well.
  memmgr_freemem(nullptr);
  void* q = memmgr_getmem(8);
  memmgr_freemem_and_null(&q);
  EXPECT_EQ(q, nullptr);
  memmgr_freemem_and_null(nullptr);
}

// Every size up to past the C runtime's per-thread cache: the block comes
// zeroed even when the C runtime hands back the area this manager just
// filled with 0xFF, the whole area goes back filled with 0xFF, and the
// counters move by the usable and the whole size and back.
TEST(MemmgrFreemem, EverySmallSizeIsZeroedAndReleasedFilled) {
  clump* global = Global();
  const memmgr_crt_ops saved = memmgr_crt;
  for (uint32_t n = 1; n <= 1100; n++) {
    SCOPED_TRACE(n);
    // The expected size is computed apart from the manager: 1 to 8 give 8, 9 gives 16, 1100 gives
    // 1104.
    const uint32_t usable = (n + 7) & ~7u;
    const int32_t in_use = global->bytes_in_use, with_headers = global->bytes_with_headers;
    const int32_t blocks = global->block_count;
    // The second round asks for the same size right after the first was released, so the C runtime
    // may well return the area still full of 0xFF.
    for (int round = 0; round < 2; round++) {
      char* p = static_cast<char*>(memmgr_getmem(n));
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(SizeWord(p), usable | 2u);
      ASSERT_EQ(LongOwner(p), global);
      ASSERT_EQ(TrackId(p), 0u);
      ASSERT_TRUE(AllBytes(p, usable, 0));
      ASSERT_EQ(global->bytes_in_use, in_use + (int32_t)usable);
      ASSERT_EQ(global->bytes_with_headers, with_headers + (int32_t)usable + 16);
      ASSERT_EQ(global->block_count, blocks + 1);
      memset(p, 0x5A, usable);
      g_release_length = usable + 16;
      memmgr_crt.free = WatchingFree;
      memmgr_freemem(p);
      memmgr_crt = saved;
      ASSERT_TRUE(AllBytes(g_released.data(), usable + 16, 0xFF));
      ASSERT_EQ(global->bytes_in_use, in_use);
      ASSERT_EQ(global->bytes_with_headers, with_headers);
      ASSERT_EQ(global->block_count, blocks);
    }
  }
}

TEST(MemmgrRegetmem, KeepsBytesLikeReallocAndZeroesGrowth) {
  // Resizing null acts as a plain allocation, so 13 yields 16 usable bytes.
  char* p = static_cast<char*>(memmgr_regetmem(nullptr, 13));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(memmgr_block_size(p), 16);
  EXPECT_EQ(memmgr_regetmem(p, 16), p);  // same rounded size: unchanged
  // Values 1 to 16 contain no zero, so a copied byte cannot be mistaken for a zeroed one.
  for (int i = 0; i < 16; i++) p[i] = (char)(i + 1);
  // The peer: realloc keeps min(old, new) bytes; growth here is zeroed too.
  char* peer = static_cast<char*>(malloc(16));
  memcpy(peer, p, 16);
  struct Step {
    uint32_t n, usable;
  } steps[] = {{5000, 5000}, {9, 16}, {100, 104}};
  // The running minimum of the sizes so far, meaning the bytes that must have survived every step.
  // It stays 16 throughout, as min(16, 5000), min(16, 16) and min(16, 104) are all 16.
  size_t kept = 16;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.n);
    p = static_cast<char*>(memmgr_regetmem(p, s.n));
    peer = static_cast<char*>(realloc(peer, s.usable));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(memmgr_block_size(p), (int32_t)s.usable);
    kept = kept < s.usable ? kept : s.usable;
    EXPECT_EQ(memcmp(p, peer, kept), 0);
    // Checks everything past the surviving bytes: 4984 bytes after growing to 5000, none after
    // shrinking to 16, and 88 after growing to 104.
    EXPECT_TRUE(AllBytes(p + kept, s.usable - kept, 0));
    // realloc leaves grown bytes undefined, so the peer is cleared by hand to match the manager's
    // rule.
    memset(peer + kept, 0, s.usable - kept);
  }
  free(peer);
  EXPECT_EQ(memmgr_regetmem(p, 0), nullptr);  // frees
}

TEST(MemmgrOutOfMemory, ReportsRaisesAndGivesNull) {
  ConsoleCapture console;
  {
    // The failure lasts for this scope only. With no trap pushed, the raise comes back and the
    // caller gets null.
    CrtFailure fail(0);
    EXPECT_EQ(memmgr_getmem(64), nullptr);
  }
  EXPECT_EQ(console.Take(), " Serious error - out of virtual memory.\n");
  EXPECT_EQ(memmgr_out_of_memory_seen(), 1);

  // A pushed trap for condition 2 catches the raise. The jump skips
  // destructors, so the failing C runtime is put back by hand.
  volatile bool caught = false;
  // Set before _setjmp and not changed afterwards, so its value is still defined once the jump
  // lands.
  const memmgr_crt_ops saved = memmgr_crt;
  trap* t = trap_push(TRAP_OUT_OF_MEMORY);
  ASSERT_NE(t, nullptr);
  // The first return is 0 and runs the failing allocation; the raise then returns here a second
  // time with a nonzero value. If memmgr_getmem came back normally, caught would stay false.
  if (_setjmp(t->jump) == 0) {
    // Both entry points fail, so the result does not depend on whether the manager obtains its
    // memory through malloc or calloc.
    memmgr_crt.malloc = [](size_t) -> void* { return nullptr; };
    memmgr_crt.calloc = [](size_t, size_t) -> void* { return nullptr; };
    memmgr_getmem(64);
  } else {
    caught = true;
  }
  // Reached on both paths, and needed before anything else allocates through the manager.
  memmgr_crt = saved;
  trap_pop();
  EXPECT_TRUE(caught);
  console.Take();
}

TEST(MemmgrOutOfMemory, FailedResizeLeavesTheOldBlock) {
  char* p = static_cast<char*>(memmgr_getmem(32));
  memset(p, 0x42, 32);
  ConsoleCapture console;
  {
    CrtFailure fail(0);
    EXPECT_EQ(memmgr_regetmem(p, 4096), nullptr);
  }
  EXPECT_EQ(console.Take(), " Serious error - out of virtual memory.\n");
  // As with realloc, a failed resize leaves ownership with the caller: the old pointer keeps its
  // size and contents, and still has to be freed.
  EXPECT_EQ(memmgr_block_size(p), 32);
  EXPECT_TRUE(AllBytes(p, 32, 0x42));
  memmgr_freemem(p);
}

TEST(MemmgrOutOfMemory, SizesThatWouldWrapOrOverflowTheSizeWordFail) {
  // 0xFFFFFFF9 rounds past 32 bits; from 2 GiB on the size cannot be told as
  // the int of memmgr_block_size. The peer malloc would serve the latter.
  ConsoleCapture console;
  // Rounded in 32 bits, 0xFFFFFFF9 + 7 wraps to 0, and 0xFFFFFFFF + 7 wraps to 6, which rounds
  // down to 0. Without a check ahead of the rounding, a huge request would look like an empty one.
  for (uint32_t n : {0xFFFFFFFFu, 0xFFFFFFF9u, 0x80000000u, MEMMGR_MAX_BLOCK + 1}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(memmgr_getmem(n), nullptr);
    EXPECT_EQ(console.Take(), " Serious error - out of virtual memory.\n");
  }
  void* p = memmgr_getmem(8);
  // This size also wraps to 0 when rounded, and a resize to 0 frees the block. It has to fail
  // instead and leave the 8-byte block alive.
  EXPECT_EQ(memmgr_regetmem(p, 0xFFFFFFFCu), nullptr);
  EXPECT_EQ(memmgr_block_size(p), 8);
  memmgr_freemem(p);
  console.Take();
}

TEST(MemmgrReports, InfoAndMessageFormats) {
  ConsoleCapture console;
  memmgr_info("pool_getmem", "slot %d of %s", 4, "page");
  EXPECT_EQ(console.Take(), "pool_getmem: slot 4 of page (MEMMGR_INFO)\n");
  // A null function name drops the "name: " prefix but keeps the suffix.
  memmgr_info(nullptr, "plain");
  EXPECT_EQ(console.Take(), "plain (MEMMGR_INFO)\n");
  memmgr_message("ORDER_ARRAY", "invalid input");
  EXPECT_EQ(console.Take(), "ORDER_ARRAY:  invalid input\n");
}

// Writes straight to descriptor 2, so the marker is not held in a stdio buffer when the process
// stops. The (void)! discards a result the compiler may insist on using.
void BreakMarker() { (void)!write(2, "<break>", 7); }

// The anchored patterns fix the order: the message ends the output when no callback is set, and
// otherwise the marker follows it.
TEST(MemmgrReportsDeathTest, FatalPrintsThenCallsTheBreakCallbackAndStops) {
  EXPECT_STOP(memmgr_fatal("arr_delete", "wrong call."), "^arr_delete:  wrong call.\n$");
  EXPECT_STOP(
      {
        memmgr_g.break_callback = BreakMarker;
        memmgr_fatal("xar_extend", "invalid xar");
      },
      "^xar_extend:  invalid xar\n<break>$");
}

TEST(MemmgrVerbose, FollowsTheRunMode) {
  // The run mode is process-wide, so the earlier value is kept and put back for later tests.
  int32_t before = get_run_mode();
  set_run_mode(7);
  EXPECT_EQ(memmgr_verbose(), 1);
  set_run_mode(0);
  EXPECT_EQ(memmgr_verbose(), 0);
  set_run_mode(before);
}

// A debug-hook table that records what the manager tells it.
struct FakeTracker {
  memmgr_debug_ops ops;
  std::vector<std::string> calls;
  // Starts away from 0, the id of untracked blocks, so an id taken from a hook is recognisable.
  // The first block gets 77, the second 78.
  uint32_t next_id = 77;
};
// The hooks are plain function pointers and their lambdas cannot capture, so they reach the
// tracker through this global. It points at a test's local variable and is valid only while that
// test runs.
FakeTracker* g_tracker;

TEST(MemmgrDebugHooks, TrackingIdsFollowBlocksThroughTheHooks) {
  FakeTracker tracker;
  g_tracker = &tracker;
  tracker.ops.start = nullptr;
  // The returned number is what the manager stores in the block's header as its tracking id.
  tracker.ops.alloc = [](clump*, memmgr_debug_ops*, void*, const char*) {
    g_tracker->calls.push_back("alloc");
    return g_tracker->next_id++;
  };
  // The id arrives by pointer, so a hook could replace it; this one only reads it, and the block
  // keeps 77 after moving to 1000 bytes.
  tracker.ops.realloc = [](clump*, memmgr_debug_ops*, uint32_t* id, void*, const char*) {
    g_tracker->calls.push_back("realloc " + std::to_string(*id));
  };
  tracker.ops.release = [](clump*, memmgr_debug_ops*, uint32_t id) {
    g_tracker->calls.push_back("release " + std::to_string(id));
  };
  tracker.ops.check = nullptr;
  tracker.ops.pause = [](clump*, memmgr_debug_ops*, int32_t on) {
    g_tracker->calls.push_back("pause " + std::to_string(on));
  };
  tracker.ops.describe = nullptr;

  clump* c = memmgr_create_clump(0, 0);
  memmgr_debug_ops** field = nullptr;
  EXPECT_EQ(memmgr_clump_debug_ops(c, &field), 1);
  ASSERT_EQ(field, &c->debug_ops);
  *field = &tracker.ops;

  void* p = memmgr_getmem_in_clump(c, 24);
  EXPECT_EQ(TrackId(p), 77u);
  p = memmgr_regetmem(p, 1000);
  EXPECT_EQ(TrackId(p), 77u);
  memmgr_freemem(p);
  // An internal allocation is bracketed by pause 1 and pause 0. The alloc hook still runs in
  // between, so the block gets an id, and its release reports 78.
  void* q = memmgr_getmem_internal(c, 8);
  memmgr_freemem(q);
  std::vector<std::string> expected = {"alloc", "realloc 77", "release 77", "pause 1",
                                       "alloc", "pause 0",    "release 78"};
  EXPECT_EQ(tracker.calls, expected);
  // A null clump gives 0 and also clears the output pointer, so a stale field address does not
  // survive the call.
  EXPECT_EQ(memmgr_clump_debug_ops(nullptr, &field), 0);
  EXPECT_EQ(field, nullptr);
  // The hook table lives on this test's stack, so it is detached before the clump is torn down.
  c->debug_ops = nullptr;
  DestroyClump(c);
}

TEST(MemmgrClumps, CreationFlagsDecideOwnerLocksAndZeroFill) {
  Global();
  // Expected values per flag set: a thread clump has no locks and lockless 1, and takes the
  // current thread as owner when given thread 0. NO_LOCK gives lockless 4, and NO_ZERO sets
  // no_zero_fill to 2.
  struct Case {
    uint32_t flags, thread;
    bool locks;
    uint32_t owner, lockless, no_zero;
  } cases[] = {
      {0, 0, true, 0, 0, 0},
      {MEMMGR_CLUMP_THREAD, 1234, false, 1234, 1, 0},
      {MEMMGR_CLUMP_THREAD, 0, false, thr_current_thread_id(), 1, 0},
      {MEMMGR_CLUMP_NO_LOCK | MEMMGR_CLUMP_NO_ZERO, 0, false, 0, 4, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flags);
    clump* c = memmgr_create_clump(k.flags, k.thread);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->block_lock != nullptr, k.locks);
    EXPECT_EQ(c->pool_table_lock != nullptr, k.locks);
    EXPECT_EQ(c->owner_thread, k.owner);
    EXPECT_EQ(c->lockless, k.lockless);
    EXPECT_EQ(c->no_zero_fill, k.no_zero);
    DestroyClump(c);
  }
  ConsoleCapture console;
  {
    CrtFailure fail(0);
    EXPECT_EQ(memmgr_create_clump(0, 0), nullptr);
  }
  EXPECT_EQ(console.Take(), " Serious error - out of virtual memory.\n");
}

TEST(MemmgrClumps, NoZeroFillClumpsSkipTheFillButNotTheResizeZeroing) {
  clump* c = memmgr_create_clump(MEMMGR_CLUMP_NO_ZERO, 0);
  char* p = static_cast<char*>(memmgr_getmem_in_clump(c, 32));
  // The block's first contents are not guaranteed here, so it is written before being compared.
  // Bytes added by a resize are zeroed even in such a clump.
  memset(p, 0x33, 32);
  p = static_cast<char*>(memmgr_regetmem(p, 64));
  EXPECT_TRUE(AllBytes(p, 32, 0x33));
  EXPECT_TRUE(AllBytes(p + 32, 32, 0));
  memmgr_freemem(p);
  DestroyClump(c);
}

TEST(MemmgrClumps, RegistrationGrowsThePoolTable) {
  clump* c = memmgr_create_clump(0, 0);
  memmgr_register_clump(c, 40);
  // The length fits one entry per 8 bytes: class 40 has index 40 / 8 = 5 and needs 6 entries.
  // Class 8 has index 1, so registering it afterwards leaves the length alone.
  EXPECT_EQ(c->pool_table_len, 6u);
  memmgr_register_clump(c, 8);
  EXPECT_EQ(c->pool_table_len, 6u);
  // The registered class is served from its pool: a slot, owned by the
  // clump through its pool; a neighbouring class still gets plain blocks.
  void* p = memmgr_getmem_in_clump(c, 40);
  // A pool slot carries an 's' tag four bytes before the block, where a plain block has its size
  // word.
  EXPECT_EQ(static_cast<unsigned char*>(p)[-4], 's');
  EXPECT_EQ(memmgr_block_size(p), 40);
  EXPECT_EQ(memmgr_clump_owner(p), c);
  void* q = memmgr_getmem_in_clump(c, 48);
  EXPECT_EQ(SizeWord(q), 48u | 2u);
  memmgr_freemem(q);
  memmgr_freemem(p);
  DestroyClump(c);
}

TEST(MemmgrThreads, SingleThreadedConfiguration) {
  Global();
  EXPECT_EQ(memmgr_g.multithreading, 0);
  EXPECT_EQ(memmgr_current_clump(), memmgr_g.main_clump);
  EXPECT_EQ(memmgr_g.table[1], memmgr_g.main_clump);
  EXPECT_EQ(memmgr_g.default_clump, memmgr_g.table[0]);
  // Every clump is visited once, from the highest index down.
  std::vector<int32_t> seen;
  memmgr_for_all_clumps(
      [](clump*, int32_t index, void* data) { static_cast<std::vector<int32_t>*>(data)->push_back(index); }, &seen, 1);
  // Stops the test before the indexing below, which needs at least two entries.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.back(), 0);
  EXPECT_EQ(seen[seen.size() - 2], 1);
}

// The multithreaded configuration changes process state for good, so it
// runs in a child process that ends with status 0 when all went well.
#define IN_CHILD(body)                                \
  EXPECT_EXIT(                                        \
      {                                               \
        memtest::StopsAreVisible();                   \
        body;                                         \
        _exit(::testing::Test::HasFailure() ? 1 : 0); \
      },                                              \
      ::testing::ExitedWithCode(0), "")

TEST(MemmgrThreadsDeathTest, FullTableFallsBackToTheGlobalClump) {
  Global();
  // The loop claims indexes until 64 are in use. The probe variable starts as the last clump, so
  // the comparison with the global clump passes only if the new thread really stored its result.
  IN_CHILD({
    memmgr_g.multithreading = 1;
    clump* last = nullptr;
    while (memmgr_g.used_count < 64) last = memmgr_thread_clump();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(memmgr_thread_clump(), nullptr);
    clump* seen_by_new_thread = last;
    std::thread([&] { seen_by_new_thread = memmgr_current_clump(); }).join();
    EXPECT_EQ(seen_by_new_thread, memmgr_g.table[0]);
    // A thread's exit returns its index, which the next thread reuses.
    memmgr_clump_thread_exit(&memmgr_g.table[63]);
    EXPECT_EQ(memmgr_thread_clump(), memmgr_g.table[63]);
    EXPECT_EQ(memmgr_g.table[63]->owner_thread, thr_current_thread_id());
  });
}

TEST(MemmgrThreadsDeathTest, CrossThreadFreesWaitForTheOwner) {
  Global();
  IN_CHILD({
    memmgr_g.multithreading = 1;
    clump* mine = nullptr;
    void* foreign = nullptr;
    std::thread worker([&] {
      // Allocated on the worker's own thread, which makes the worker the clump's owner and the
      // later free from the test thread a foreign one.
      mine = memmgr_thread_clump();
      foreign = memmgr_getmem_in_clump(mine, 16);
    });
    worker.join();
    ASSERT_EQ(mine->block_count, 1);
    memmgr_freemem(foreign);  // not the owner: queued
    EXPECT_EQ(mine->block_count, 1);
    ASSERT_NE(mine->deferred, nullptr);
    EXPECT_EQ(mine->deferred->current->count, 1);
    std::thread owner([&] {
      // The worker has ended, so this new thread takes over its clump. Otherwise its own free
      // would count as foreign too, and the queue would not be drained.
      mine->owner_thread = thr_current_thread_id();
      void* own = memmgr_getmem_in_clump(mine, 8);
      // Two blocks are live at this point. Freeing this one and draining the queued one brings the
      // count from 2 to 0.
      memmgr_freemem(own);  // the owner's free drains the queue
    });
    owner.join();
    EXPECT_EQ(mine->block_count, 0);
    EXPECT_EQ(mine->deferred->current->count, 0);
  });
}

// Everything the manager made for itself goes: pools with slots still in
// use, cached pages, a queue of cross-thread frees, the trap stacks; the
// next allocation starts a new manager.
TEST(MemmgrShutdownDeathTest, GivesBackItsRecordsAndStartsAfresh) {
  Global();
  // After shutdown the clump, block and slot pointers taken earlier are dangling, so only the
  // global record is inspected. used_count returns to 1, not 0, and the next memmgr_getmem sets
  // the manager up again without an explicit init.
  IN_CHILD({
    memmgr_g.multithreading = 1;
    clump* worker_clump = nullptr;
    void* foreign = nullptr;
    std::thread([&] {
      worker_clump = memmgr_thread_clump();
      memmgr_register_clump(worker_clump, 40);
      foreign = memmgr_getmem_in_clump(worker_clump, 40);
    }).join();
    memmgr_freemem(foreign);  // queued for the worker, never drained
    ASSERT_NE(worker_clump->deferred, nullptr);
    memmgr_register_clump(memmgr_g.table[0], 24);
    void* slot = memmgr_getmem_in_clump(memmgr_g.table[0], 24);
    EXPECT_EQ(static_cast<unsigned char*>(slot)[-4], 's');
    ASSERT_NE(trap_stack_get(), nullptr);

    memmgr_shutdown();
    for (clump* c : memmgr_g.table) EXPECT_EQ(c, nullptr);
    EXPECT_EQ(memmgr_g.default_clump, nullptr);
    EXPECT_EQ(memmgr_g.table_lock, nullptr);
    EXPECT_EQ(memmgr_g.used_count, 1);

    void* fresh = memmgr_getmem(40);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(memmgr_block_size(fresh), 40);
    EXPECT_NE(memmgr_g.table[0], nullptr);
    EXPECT_NE(trap_stack_get(), nullptr);
    memmgr_freemem(fresh);
  });
}

// Pins the fixed results, so a change to one of these constants shows up here.
TEST(MemmgrStubs, ConstantOperations) {
  EXPECT_EQ(stub_return_1(), 1);
  EXPECT_EQ(stub_return_0(), 0);
  EXPECT_EQ(memmgr_debug_mode(), 2);
  EXPECT_EQ(memmgr_pools_bypassed(), 0);
}

}  // namespace

#undef IN_CHILD
