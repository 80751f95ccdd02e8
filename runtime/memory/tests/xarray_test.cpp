// The growable array and the huge array: growth rule, operations checked
// against std::vector, misuse stops, out of memory, and the pointer sort.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/sort/sort.h"
#include "runtime/memory/tests/pool_test_support.h"
#include "runtime/memory/xarray/xarray.h"
#include "runtime/memory/xarray/xarray_access.h"
#include "tests/support/memory_test_support.h"

namespace {

using memtest::ConsoleCapture;
using memtest::CrtFailure;

// The data pointer sits 8 bytes past the start of its block, behind the header. One 8 finds the
// block and the other takes the header off its size, so a 16-byte block has room for 8 bytes of
// elements.
int32_t Capacity(const void* data) { return memmgr_block_size(static_cast<const char*>(data) - 8) - 8; }
int32_t Step(const void* data) { return xar_head(static_cast<const char*>(data))->step; }

// Takes a snapshot that can be compared with a std::vector. Each snapshot also checks that the
// inline count and the called one agree. A null array counts 0 and gives an empty vector.
std::vector<int32_t> Contents(int32_t* a) {
  EXPECT_EQ(xar_count_inline(&a), xar_count(&a));
  return std::vector<int32_t>(a, a + xar_count(&a));
}

TEST(XarrayAlloc, HeaderAndRoomOfANewArray) {
  // A step of 0 is refused with null rather than stopping the program.
  EXPECT_EQ(xar_alloc_global(0, 8, 0), nullptr);
  // An empty array has room for one element.
  double* a = static_cast<double*>(xar_alloc_global(0, 8, 10));
  ASSERT_NE(a, nullptr);
  const xar_header* h = xar_head(reinterpret_cast<char*>(a));
  EXPECT_EQ(h->count, 0);
  EXPECT_EQ(h->elem_size, 8);
  EXPECT_EQ(h->step, 10);
  EXPECT_EQ(h->mark, 'I');
  EXPECT_EQ(memmgr_block_size(h), 16);
  EXPECT_EQ(Capacity(a), 8);
  // The first append fits; the second grows by the step: 8 + 10 x 8 bytes.
  double* before = a;
  // A null source appends zeroed elements. The block already has room for one, so the array must
  // not move here.
  xar_append(&a, 1, nullptr);
  EXPECT_EQ(a, before);
  xar_append(&a, 1, nullptr);
  EXPECT_EQ(Capacity(a), 88);
  // The step rises after it has been used: 10 + 10/8 + 1 = 12, while this growth itself still
  // added 10 elements.
  EXPECT_EQ(Step(a), 12);
  EXPECT_EQ(xar_check_clean_tail(&a), 0);
  xar_free(&a);
  EXPECT_EQ(a, nullptr);

  int32_t* capped = static_cast<int32_t*>(xar_alloc_global(3, 4, 200));
  EXPECT_EQ(Step(capped), 120);  // steps of 138 and more are stored as 120
  EXPECT_EQ(xar_count(&capped), 3);
  EXPECT_EQ(xar_check_clean_tail(&capped), 0);
  int32_t size = 0, step = 0, count = 0, max_chunk = 0;
  xar_params(&capped, &size, &step, &count, &max_chunk);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(step, 120);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(max_chunk, 4095984 / 4);
  xar_free(&capped);
}

TEST(XarrayGrowth, AdditiveStepsRiseByAnEighth) {
  // Element size 8, step 1, one element appended at a time: the counts at
  // which the array grows, the capacity it grows to and its next step.
  struct Growth {
    // Traced from the start: room for 1 element and step 1. The 2nd element adds 1 x 8 bytes,
    // giving 16, and the step becomes 1 + 0 + 1 = 2. The 3rd adds 2 x 8, giving 32 and step 3.
    // Those 4 elements last until the 5th, which adds 3 x 8 for 56. From step 8 on the eighth
    // counts: 8 + 1 + 1 = 10.
    int32_t count, capacity, step;
  } table[] = {{2, 16, 2},   {3, 32, 3},   {5, 56, 4},    {8, 88, 5},   {12, 128, 6},
               {17, 176, 7}, {23, 232, 8}, {30, 296, 10}, {38, 376, 12}};
  double* a = static_cast<double*>(xar_alloc_global(0, 8, 1));
  size_t next = 0;
  for (int32_t count = 1; count <= 38; count++) {
    int32_t before = Capacity(a);
    xar_append(&a, 1, nullptr);
    // An append that fits leaves the capacity alone, so just the growths are held against the
    // table.
    if (Capacity(a) == before) continue;
    // Stops before reading past the table if the array grows more often than expected. The check
    // after the loop catches the opposite, a growth that never came.
    ASSERT_LT(next, std::size(table));
    EXPECT_EQ(count, table[next].count);
    EXPECT_EQ(Capacity(a), table[next].capacity);
    EXPECT_EQ(Step(a), table[next].step);
    next++;
  }
  EXPECT_EQ(next, std::size(table));
  xar_free(&a);
}

TEST(XarrayGrowth, StepTransitionsAndGeometricGrowth) {
  // Additive steps: t becomes t + t/8 + 1, and from 128 on settles at 131.
  struct Transition {
    // 106 + 13 + 1 = 120 is still below 128 and is kept. 120 + 15 + 1 = 136 reaches 128 and
    // becomes 131, which switches the array from additive to geometric growth.
    int32_t step, next;
  } transitions[] = {{1, 2}, {7, 8}, {8, 10}, {16, 19}, {106, 120}, {120, 131}, {127, 131}};
  for (const Transition& t : transitions) {
    SCOPED_TRACE(t.step);
    double* a = static_cast<double*>(xar_alloc_global(1, 8, t.step));
    xar_append(&a, 1, nullptr);
    EXPECT_EQ(Step(a), t.next);
    // The room grows by the old step, not by the one just stored: with step 16 it is 8 + 128 = 136
    // bytes.
    EXPECT_EQ(Capacity(a), 8 + t.step * 8);
    xar_free(&a);
  }
  // Geometric steps keep their value and add C >> (step - 128), rounded
  // down to whole elements.
  struct Geometric {
    // With C = 800 bytes, step 128 adds 800, 129 adds 400 and 130 adds 200. Step 131 adds 100, and
    // 900 is cut to 112 elements, 896 bytes. Step 137 adds 800 >> 9 = 1, too little for one more
    // element, so the array gets the 808 bytes it needs.
    int32_t step, capacity;
  } geometric[] = {{128, 1600}, {129, 1200}, {130, 1000}, {131, 896}, {137, 808}};
  for (const Geometric& g : geometric) {
    SCOPED_TRACE(g.step);
    double* a = static_cast<double*>(xar_alloc_global(100, 8, g.step));
    ASSERT_EQ(Capacity(a), 800);
    xar_append(&a, 1, nullptr);
    EXPECT_EQ(Capacity(a), g.capacity);
    EXPECT_EQ(Step(a), g.step);
    xar_free(&a);
  }
  // A request beyond the proposal gets exactly what it needs.
  double* a = static_cast<double*>(xar_alloc_global(1, 8, 2));
  // Step 2 proposes 8 + 16 = 24 bytes, but 51 elements need 408.
  xar_append(&a, 50, nullptr);
  EXPECT_EQ(Capacity(a), 51 * 8);
  xar_free(&a);
}

// Applies each random operation to the array and to a vector, then compares the two after every
// round. The fixed seed makes a failing round repeatable.
TEST(XarrayOperations, MatchStdVectorOverRandomOperations) {
  std::mt19937 rng(20240611);
  auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  int32_t* a = static_cast<int32_t*>(xar_alloc_global(0, 4, 3));
  std::vector<int32_t> peer;
  int32_t source[64];
  int32_t out[64];
  // Catches the report that case 9 provokes. That case takes its text at once, so the empty Take
  // after the loop shows that no other operation printed anything.
  ConsoleCapture console;
  for (int round = 0; round < 3000; round++) {
    for (int32_t& v : source) v = pick(-1000, 1000);
    int32_t count = (int32_t)peer.size();
    int op = pick(0, 9);
    if (count > 400) op = 4;  // keep the arrays small
    switch (op) {
      case 0: {
        int32_t n = pick(0, 20);
        xar_append(&a, n, source);
        peer.insert(peer.end(), source, source + n);
        break;
      }
      case 1: {
        int32_t n = pick(1, 20);
        xar_append(&a, n, nullptr);
        peer.insert(peer.end(), n, 0);
        break;
      }
      case 2:
      case 3: {
        // The position may equal the count, which inserts at the end.
        int32_t at = pick(0, count), n = pick(0, 10);
        void* first = xar_insert(&a, at, n, op == 2 ? source : nullptr);
        // The returned pointer is compared only when something was inserted; n = 0 is left out of
        // the check.
        if (n > 0) {
          EXPECT_EQ(first, a + at);
        }
        if (op == 2)
          peer.insert(peer.begin() + at, source, source + n);
        else
          peer.insert(peer.begin() + at, n, 0);
        break;
      }
      case 4: {
        if (count == 0) break;
        int32_t at = pick(0, count - 1), n = pick(0, count - at);
        xar_remove(&a, at, n);
        peer.erase(peer.begin() + at, peer.begin() + at + n);
        break;
      }
      case 5: {
        if (count == 0) break;
        // The cap of 64 is the size of out, which receives the deleted elements.
        int32_t at = pick(0, count - 1), n = pick(0, std::min(count - at, 64));
        EXPECT_EQ(xar_delete(&a, at, n, out), out);
        EXPECT_TRUE(std::equal(out, out + n, peer.begin() + at));
        peer.erase(peer.begin() + at, peer.begin() + at + n);
        break;
      }
      case 6: {
        if (count == 0) break;
        // The source must be an existing element, but the target may be one past the last, which
        // appends the copy.
        int32_t from = pick(0, count - 1), to = pick(0, count);
        int32_t value = peer[from];
        EXPECT_EQ(*static_cast<int32_t*>(xar_replicate(&a, from, to)), value);
        peer.insert(peer.begin() + to, value);
        break;
      }
      case 7: {
        int32_t n = pick(0, count);
        // Shrinking returns the last element that remains, or null once the array is empty.
        int32_t* last = static_cast<int32_t*>(xar_shrink(&a, n));
        peer.resize(count - n);
        EXPECT_EQ(last, peer.empty() ? nullptr : a + peer.size() - 1);
        break;
      }
      case 8: {
        // The new size may lie below or above the count. Growth must zero the added elements, as
        // the vector's resize does.
        int32_t to = pick(0, count + 30);
        xar_resize(&a, to);
        peer.resize(to);
        break;
      }
      case 9: {
        // A source inside the array, possibly moved by the growth.
        if (count == 0) break;
        int32_t from = pick(0, count - 1), n = pick(1, count - from);
        xar_append(&a, n, a + from);
        // The slice is copied first because inserting a vector's own range into itself is not
        // allowed: growth would invalidate the iterators.
        std::vector<int32_t> slice(peer.begin() + from, peer.begin() + from + n);
        peer.insert(peer.end(), slice.begin(), slice.end());
        EXPECT_EQ(console.Take(), "xar_append: don't ask for trouble, use xar_replicate (MEMMGR_INFO)\n");
        break;
      }
    }
    // ASSERT rather than EXPECT: once the two sides differ, every later round would fail as well
    // and hide the operation that caused it.
    ASSERT_EQ(Contents(a), peer) << "round " << round << " op " << op;
    ASSERT_EQ(xar_check_clean_tail(&a), 0) << "round " << round << " op " << op;
    ASSERT_EQ(xar_last(&a), peer.empty() ? nullptr : a + peer.size() - 1);
  }
  EXPECT_EQ(console.Take(), "");
  xar_free(&a);
}

// One element at a time, for element sizes that take each kind of copy,
// from a source and zeroed, into an array of the global clump and into one
// whose first block is a pool slot: the bytes match a model, and the room
// beyond them stays zero.
TEST(XarrayOperations, AppendsOfOneElementMatchAModelForEverySize) {
  clump* pooled = memmgr_create_clump(0, 0);
  for (int32_t size : {1, 4, 8, 12, 24}) {
    SCOPED_TRACE(size);
    // An empty array has an 8-byte header and room for one element, hence size + 8. Growth past
    // the first element needs a larger block.
    memmgr_register_clump(pooled, (uint16_t)(size + 8));  // the class of an empty array
    for (clump* owner : {static_cast<clump*>(nullptr), pooled}) {
      char* a = static_cast<char*>(xar_alloc(owner, 0, size, 3));
      if (owner == pooled) {
        // The byte just before the header's 4 preceding bytes, 12 before the data, is 's' for a
        // block that came from a pool slot. Without this check the pooled pass could run on
        // ordinary blocks unnoticed.
        EXPECT_EQ(static_cast<unsigned char>(a[-12]), 's');
      }
      std::vector<char> model;
      for (int32_t i = 0; i < 300; i++) {
        char element[24];
        // The value depends on both the element and the byte within it, so a copy from the wrong
        // offset or of the wrong length shows up. Every seventh element is zeroed instead,
        // starting with the first.
        for (int32_t b = 0; b < size; b++) element[b] = (char)(i * 31 + b + 1);
        bool zeroed = i % 7 == 0;
        char* first = static_cast<char*>(xar_append(&a, 1, zeroed ? nullptr : element));
        ASSERT_EQ(first, a + model.size()) << i;
        if (zeroed)
          model.insert(model.end(), (size_t)size, 0);
        else
          model.insert(model.end(), element, element + size);
      }
      ASSERT_EQ(xar_count(&a), 300);
      EXPECT_EQ(std::vector<char>(a, a + model.size()), model);
      EXPECT_EQ(xar_check_clean_tail(&a), 0);
      xar_free(&a);
    }
  }
  // The clump can go only now, after the arrays taken from it in all size passes have been freed.
  pooltest::DestroyClump(pooled);
}

TEST(XarrayOperations, EmptyArraysAndEdgeCases) {
  // A null array counts as empty: counting, freeing, resizing to 0 and the tail check all accept
  // it.
  int32_t* none = nullptr;
  EXPECT_EQ(xar_count(&none), 0);
  EXPECT_EQ(xar_count_inline(&none), 0);
  EXPECT_EQ(xar_count_inline(nullptr), 0);
  EXPECT_EQ(xar_last(&none), nullptr);
  xar_free(&none);
  xar_resize(&none, 0);
  EXPECT_EQ(xar_check_clean_tail(&none), 0);
  // A pointer to a null array passes the tail check with 0, but a null handle itself gives 1.
  EXPECT_EQ(xar_check_clean_tail(nullptr), 1);
  EXPECT_EQ(xar_max_count(0), 0);
  EXPECT_EQ(xar_max_count(7), 4095984 / 7);

  int32_t values[] = {10, 20};
  int32_t* a = static_cast<int32_t*>(xar_alloc_global(0, 4, 4));
  xar_append(&a, 2, values);
  EXPECT_EQ(xar_append(&a, 0, values), a + 1);  // n = 0: the last element
  EXPECT_EQ(xar_extend(&a, 0), nullptr);
  // Replicate: (0, 0) on [A, B] gives [A, A, B]; (1, 0) gives [B, A, B].
  xar_replicate(&a, 0, 0);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{10, 10, 20}));
  xar_remove(&a, 0, 1);
  // The removal left [10, 20]. Copying element 1 to the front shifts the source, so its value must
  // survive the move.
  xar_replicate(&a, 1, 0);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{20, 10, 20}));
  // Removing the last elements leaves their bytes zero.
  xar_shrink(&a, 2);
  EXPECT_EQ(xar_check_clean_tail(&a), 0);
  // Reads past the count on purpose: shrinking keeps the block, so the slot still exists and must
  // be zero.
  EXPECT_EQ(a[1], 0);

  ConsoleCapture console;  // the self-concatenation's report
  int32_t* copy = nullptr;
  // EXPECT_EQ takes its arguments by reference, so copy is compared after the call has set it, not
  // with its initial null.
  EXPECT_EQ(xar_cpy(&a, &copy), copy);
  EXPECT_EQ(Contents(copy), Contents(a));
  // The copy lives in the same clump as its source.
  EXPECT_EQ(memmgr_clump_owner(reinterpret_cast<char*>(copy) - 8), memmgr_clump_owner(reinterpret_cast<char*>(a) - 8));
  // The result is the number of elements added: 1 here, 2 when the two-element copy is joined to
  // itself, and 0 for a null source.
  EXPECT_EQ(xar_concat(&copy, a), 1);
  EXPECT_EQ(xar_concat(&copy, copy), 2);  // with itself: the source moves along
  EXPECT_EQ(Contents(copy), (std::vector<int32_t>{20, 20, 20, 20}));
  int32_t* joined = nullptr;
  EXPECT_EQ(xar_concat(&joined, a), 1);  // a null target becomes a copy
  EXPECT_EQ(Contents(joined), Contents(a));
  EXPECT_EQ(xar_concat(&joined, nullptr), 0);
  xar_free(&joined);
  xar_free(&copy);
  xar_free(&a);
  EXPECT_EQ(console.Take(), "xar_append: don't ask for trouble, use xar_replicate (MEMMGR_INFO)\n");
}

TEST(XarrayOperations, AllocOrResizeAndAllocOrAppend) {
  int32_t* a = nullptr;
  xar_alloc_or_resize(&a, 3, 4, 2);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{0, 0, 0}));
  xar_alloc_or_resize(&a, 1, 4, 2);
  EXPECT_EQ(xar_count(&a), 1);
  ConsoleCapture console;
  // The array keeps its 4-byte elements, yet the count still changes from 1 to 2.
  xar_alloc_or_resize(&a, 2, 8, 2);  // wrong size: reported, array kept
  EXPECT_EQ(console.Take(),
            "xar_alloc_or_resize: inconsistent size: old (4) != request (8) - SERIOUS ERROR. "
            "(MEMMGR_INFO)\n");
  EXPECT_EQ(xar_count(&a), 2);
  xar_free(&a);

  int32_t v = 5;
  EXPECT_EQ(xar_alloc_or_append(&a, 0, 4, 0, nullptr), nullptr);  // step 0: no array
  EXPECT_EQ(a, nullptr);
  xar_alloc_or_append(&a, 1, 4, 3, &v);
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{5}));
  xar_free(&a);
}

// With verbose at 0 a bad range is reported and gives null, and the array stays as it was. The
// death test below makes the same kind of mistake with verbose at 1, where it stops the program.
TEST(XarrayOperations, DeleteOutOfRangeIsReportedWhenQuiet) {
  memtest::Verbose quiet(0);
  int32_t* a = static_cast<int32_t*>(xar_alloc_global(2, 4, 2));
  int32_t out[2];
  ConsoleCapture console;
  EXPECT_EQ(xar_delete(&a, 1, 2, out), nullptr);
  EXPECT_EQ(console.Take(), "xar_delete: Invalid request (MEMMGR_INFO)\n");
  EXPECT_EQ(xar_count(&a), 2);
  xar_free(&a);
}

TEST(XarrayOutOfMemory, FailedGrowthLeavesCountAndBlock) {
  int32_t* a = static_cast<int32_t*>(xar_alloc_global(2, 4, 1));
  a[0] = 7;
  a[1] = 8;
  ConsoleCapture console;
  {
    // No allocation succeeds while this object lives, so the inner scope ends the failure before
    // the array is examined and freed.
    CrtFailure fail(0);
    EXPECT_EQ(xar_extend(&a, 10), nullptr);
    // Append grows the array through xar_extend, which is why the second report carries that name
    // too.
    EXPECT_EQ(xar_append(&a, 10, nullptr), nullptr);
  }
  EXPECT_EQ(console.Take(),
            " Serious error - out of virtual memory.\nxar_extend:  out of memory\n"
            " Serious error - out of virtual memory.\nxar_extend:  out of memory\n");
  EXPECT_EQ(Contents(a), (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(xar_check_clean_tail(&a), 0);
  {
    CrtFailure fail(0);
    EXPECT_EQ(xar_alloc_global(1, 4, 1), nullptr);
  }
  EXPECT_EQ(console.Take(), " Serious error - out of virtual memory.\nxar_alloc:  out of memory\n");
  xar_free(&a);
}

TEST(XarrayOutOfMemory, ByteSizesBeyondOneBlockFailInsteadOfWrapping) {
  ConsoleCapture console;
  // 0x20000000 x 16 bytes wraps to 0 in 32 bits.
  EXPECT_EQ(xar_alloc_global(0x20000000, 16, 1), nullptr);
  EXPECT_EQ(console.Take(), " Serious error - out of virtual memory.\nxar_alloc:  out of memory\n");
  // 65535 is the largest element size that 16 bits hold. A modest count is then enough to pass the
  // 32-bit signed range.
  uint8_t* wide = static_cast<uint8_t*>(xar_alloc_global(1, 65535, 1));
  EXPECT_EQ(xar_extend(&wide, 40000), nullptr);  // 2.6 GB
  EXPECT_EQ(console.Take(), " Serious error - out of virtual memory.\nxar_extend:  out of memory\n");
  EXPECT_EQ(xar_count(&wide), 1);
  xar_free(&wide);
  // More than 0x40000000 elements is "too large", reported and survived.
  uint8_t* bytes = static_cast<uint8_t*>(xar_alloc_global(1, 1, 1));
  // The one element already there counts as well: 1 + 0x40000000 is just over the limit.
  EXPECT_EQ(xar_extend(&bytes, 0x40000000), nullptr);
  EXPECT_EQ(console.Take(), "xar_extend:  too large\n");
  EXPECT_EQ(xar_count(&bytes), 1);
  xar_free(&bytes);
}

TEST(XarrayLargeArrays, DecisionFromTheEnvironmentIsRecorded) {
  struct Case {
    const char* value;
    int32_t decision;
  } cases[] = {{nullptr, 1}, {"false", 1}, {"F", 1}, {"yes", 0}, {"", 0}};
  // The decision is a process-wide variable, so it is put back at the end for the tests that
  // follow.
  const int32_t saved = xar_large_array_decision;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value)
      setenv("MEMMGR_GROW_XAR", c.value, 1);
    else
      unsetenv("MEMMGR_GROW_XAR");
    // Sets the decision back to undecided; otherwise the first case's answer would stand for the
    // later ones.
    xar_large_array_decision = -1;
    uint64_t* small = static_cast<uint64_t*>(xar_alloc_global(1000, 8, 1));
    EXPECT_EQ(xar_large_array_decision, -1);  // not needed yet
    // 4,096,000 bytes of elements lie above the 4,095,984-byte chunk limit, which forces the
    // decision. The 8,000 bytes of the small array do not.
    uint64_t* large = static_cast<uint64_t*>(xar_alloc_global(4096000 / 8, 8, 1));
    EXPECT_EQ(xar_large_array_decision, c.decision);
    xar_free(&large);
    xar_free(&small);
  }
  unsetenv("MEMMGR_GROW_XAR");
  xar_large_array_decision = saved;
}

// Builds an array of the given values, one append at a time. The caller owns it; the death cases
// leave theirs, as the program stops.
int32_t* Ints(std::initializer_list<int32_t> values) {
  int32_t* a = static_cast<int32_t*>(xar_alloc_global(0, 4, 4));
  for (int32_t v : values) xar_append(&a, 1, &v);
  return a;
}

TEST(XarrayDeathTest, MisuseStopsWithTheOperationsReport) {
  // The outputs are regular expressions, so literal parentheses are escaped. The anchors at both
  // ends also rule out extra text before or after the report.
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* output;
  } cases[] = {
      {"negative count", [] { xar_alloc_global(-1, 4, 1); }, "^xar_alloc:  invalid request\n$"},
      {"element size beyond 16 bits", [] { xar_alloc_global(1, 65536, 1); }, "^xar_alloc:  invalid request\n$"},
      {"too many elements", [] { xar_alloc_global(0x40000001, 1, 1); }, "^xar_alloc:  too large\n$"},
      {"negative extension",
       [] {
         int32_t* a = Ints({1});
         xar_extend(&a, -1);
       },
       "^xar_extend:  invalid request\n$"},
      {"growing a null array",
       [] {
         int32_t* a = nullptr;
         xar_append(&a, 1, nullptr);
       },
       "^xar_append:  invalid request\n$"},
      {"bad mark",
       [] {
         int32_t* a = Ints({1});
         xar_head(reinterpret_cast<char*>(a))->mark = 'X';
         xar_count(&a);
       },
       "^xar_count:  invalid xar\n$"},
      {"bad mark, inline count",
       [] {
         int32_t* a = Ints({1});
         xar_head(reinterpret_cast<char*>(a))->mark = 'X';
         xar_count_inline(&a);
       },
       "^xar_count:  invalid xar\n$"},
      {"insert from inside",
       [] {
         // Two elements are in use, so a + 2 points into the spare room of the block. Insert stops
         // on such a source, whereas append merely reports one taken from its own elements.
         int32_t* a = Ints({1, 2});
         xar_insert(&a, 0, 1, a + 2);
       },
       "^xar_insert:  xarray may be relocated\n$"},
      {"replicate out of range",
       [] {
         int32_t* a = Ints({1, 2});
         xar_replicate(&a, 2, 0);
       },
       "^xar_replicate:  invalid request\n$"},
      {"shrink past empty",
       [] {
         int32_t* a = Ints({1, 2});
         xar_shrink(&a, 3);
       },
       "^xar_shrink:  invalid request\n$"},
      {"remove past the end",
       [] {
         // The range check sits in arr_delete, so the report carries its name and not
         // xar_remove's. Insert below works the same way through arr_insert.
         int32_t* a = Ints({1, 2});
         xar_remove(&a, 1, 2);
       },
       "^arr_delete:  wrong call.\n$"},
      {"insert past the end",
       [] {
         // Position 2, the end, would be accepted; 3 would leave a hole.
         int32_t* a = Ints({1, 2});
         xar_insert(&a, 3, 1, nullptr);
       },
       "^arr_insert:  wrong call.\n$"},
      {"delete into the array",
       [] {
         // The output pointer lies inside the array being closed up, so the deleted element would
         // overwrite live ones.
         int32_t buffer[4] = {1, 2, 3, 4};
         int32_t count = 4;
         arr_delete(buffer, 4, &count, 1, 1, buffer + 2);
       },
       "^arr_delete:   bad data pointer.\n$"},
      {"insert from the gap",
       [] {
         // Inserting 2 elements moves the end from 4 to 6. The source lies in that stretch, which
         // the shifted elements overwrite. The buffer holds 6 so that the request itself fits.
         int32_t buffer[6] = {1, 2, 3, 4};
         int32_t count = 4;
         arr_insert(buffer, 4, &count, 1, 2, buffer + 4);
       },
       "^arr_insert:  bad data pointer.\n$"},
      {"concat of other sizes",
       [] {
         int32_t* a = Ints({1});
         double* b = static_cast<double*>(xar_alloc_global(1, 8, 1));
         xar_concat(&a, b);
       },
       "^xar_concat: different object size numbers 4 - 8 !!! \\(MEMMGR_INFO\\)\n$"},
      {"delete out of range while verbose",
       [] {
         memmgr_set_verbose(1);
         int32_t* a = Ints({1});
         xar_delete(&a, 0, 2, nullptr);
       },
       "^xar_delete: Invalid request \\(MEMMGR_INFO\\)\n$"},
      {"harray with a bad mark",
       [] {
         // Each chunk of a huge array is itself an array with its own header, so spoiling chunk
         // 0's mark is enough to make the whole one invalid.
         char** h = static_cast<char**>(har_alloc_global(4, 4));
         xar_head(h[0])->mark = 0;
         int32_t chunk, slot;
         har_access(&h, 0, &chunk, &slot);
       },
       "^har_access:  invalid har\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STOP(c.call(), c.output);
  }
}

TEST(Harray, ChunksFillUpAndIndexAcrossThem) {
  // 4,095,984 / 40,000 is 102.4, cut to 102 whole elements.
  const int32_t size = 40000;  // M = 102 elements per chunk
  const int32_t per_chunk = 4095984 / size;
  char** h = static_cast<char**>(har_alloc_global(size, 10));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(xar_count(&h), 1);
  EXPECT_EQ(Step(h[0]), 196608 / size);  // 400,000 bytes per growth cut to 196,608
  // 250 elements fill two chunks of 102 and put 46 in a third, so the result points at h[2] and
  // not at element 0.
  char* first = static_cast<char*>(har_extend(&h, 250, nullptr));
  EXPECT_EQ(har_count(&h), 250);
  EXPECT_EQ(xar_count(&h), 3);
  EXPECT_EQ(first, h[2]);  // the first element added to the last chunk
  struct Where {
    // Index 249 is 249 - 2 x 102 = slot 45 of chunk 2. An index at the count or below 0 gives null
    // and sets both outputs to -1.
    int32_t index, chunk, slot;
  } table[] = {{0, 0, 0}, {101, 0, 101}, {102, 1, 0}, {249, 2, 45}, {250, -1, -1}, {-1, -1, -1}};
  for (const Where& w : table) {
    SCOPED_TRACE(w.index);
    // Starts at 7, which no row expects, so an output left unwritten would be noticed.
    int32_t chunk = 7, slot = 7;
    char* element = static_cast<char*>(har_access(&h, w.index, &chunk, &slot));
    EXPECT_EQ(chunk, w.chunk);
    EXPECT_EQ(slot, w.slot);
    EXPECT_EQ(element, w.chunk < 0 ? nullptr : h[w.chunk] + (size_t)w.slot * size);
  }
  // With a source: the copy spills into a new chunk, and the result is the
  // number of bytes copied into that last chunk.
  std::vector<char> source((size_t)60 * size);
  for (int32_t i = 0; i < 60; i++) memset(&source[(size_t)i * size], i + 1, size);
  void* bytes = har_extend(&h, 60, source.data());
  // The third chunk holds 46 and takes 56 more. The other 4 elements open a fourth chunk, so the
  // result is 4 x 40,000 = 160,000, a byte count returned as a pointer that must not be
  // dereferenced.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes), (uintptr_t)(60 - (per_chunk - 46)) * size);
  EXPECT_EQ(har_count(&h), 310);
  for (int32_t i = 0; i < 60; i++) {
    int32_t chunk, slot;
    char* e = static_cast<char*>(har_access(&h, 250 + i, &chunk, &slot));
    ASSERT_NE(e, nullptr);
    // Each source element is filled with its own number, so its first and last bytes show that it
    // arrived whole and in order across the chunk boundary.
    EXPECT_EQ(e[0], i + 1);
    EXPECT_EQ(e[size - 1], i + 1);
  }
  // Of the 310 elements the fourth chunk holds 4. The remaining 66 come off the third: 102 - 66 =
  // 36.
  har_shrink(&h, 70);  // the fourth chunk goes, the third keeps 36
  EXPECT_EQ(har_count(&h), 240);
  EXPECT_EQ(xar_count(&h), 3);
  EXPECT_EQ(xar_count(&h[2]), 36);
  EXPECT_EQ(xar_check_clean_tail(&h[2]), 0);
  har_resize(&h, 0);  // chunk 0 is emptied but kept
  EXPECT_EQ(har_count(&h), 0);
  EXPECT_EQ(xar_count(&h), 1);
  EXPECT_NE(h[0], nullptr);
  har_resize(&h, 5);
  EXPECT_EQ(har_count(&h), 5);
  har_free(&h);
  EXPECT_EQ(h, nullptr);
}

struct Keyed {
  int32_t key, seq;
};
// The sort hands its extra argument through to here, where it counts the comparisons; null turns
// the counting off. Subtracting cannot overflow because the test's keys run from 0 to 7.
int32_t ByKey(const void* a, const void* b, void* calls) {
  if (calls != nullptr) ++*static_cast<int32_t*>(calls);
  return static_cast<const Keyed*>(a)->key - static_cast<const Keyed*>(b)->key;
}

TEST(PointerSort, SmallRunsAreStableAndLargeOnesSorted) {
  std::mt19937 rng(7);
  // 9 and 10 sit on either side of the switch from the stable sort to the one that promises order
  // alone.
  for (int32_t n : {0, 1, 2, 5, 9, 10, 33, 2000}) {
    SCOPED_TRACE(n);
    std::vector<Keyed> items(n);
    // Nine elements with only eight possible keys must contain a duplicate, so the stability check
    // at n = 9 has something to test.
    for (int32_t i = 0; i < n; i++) items[i] = {(int32_t)(rng() % 8), i};
    std::vector<void*> ptrs;
    for (Keyed& k : items) ptrs.push_back(&k);
    std::vector<void*> peer = ptrs;
    int32_t calls = 0;
    sort_ptrs_with_data(n, ByKey, ptrs.data(), &calls);
    if (n > 1) {
      EXPECT_GT(calls, 0);
    }
    if (n <= 9) {
      std::stable_sort(peer.begin(), peer.end(), [](void* a, void* b) { return ByKey(a, b, nullptr) < 0; });
      EXPECT_EQ(ptrs, peer);  // insertion sort keeps equal keys in order
    } else {
      EXPECT_TRUE(std::is_sorted(ptrs.begin(), ptrs.end(), [](void* a, void* b) { return ByKey(a, b, nullptr) < 0; }));
      // Sorting both lists by address removes the order. Equal lists then mean that no pointer was
      // lost or doubled.
      std::sort(peer.begin(), peer.end());
      std::vector<void*> same = ptrs;
      std::sort(same.begin(), same.end());
      EXPECT_EQ(same, peer);  // a permutation of the input
    }
  }
  void* x = &rng;
  void* y = nullptr;
  swap_pointers(&x, &y);
  EXPECT_EQ(x, nullptr);
  EXPECT_EQ(y, &rng);
}

TEST(PointerSort, SwapBlocksMatchesSwapRanges) {
  // Covers an empty block, a single byte, lengths on both sides of 1000 and one well beyond it.
  for (int32_t length : {0, 1, 999, 1000, 1001, 2500}) {
    SCOPED_TRACE(length);
    std::vector<char> a(length), b(length);
    for (int32_t i = 0; i < length; i++) {
      a[i] = (char)i;
      // i and 7i + 3 differ by 6i + 3, which is odd, so the two bytes differ at every position
      // even after the cut to a char. A byte left unswapped therefore cannot go unnoticed.
      b[i] = (char)(i * 7 + 3);
    }
    std::vector<char> pa = a, pb = b;
    swap_blocks(a.data(), b.data(), length);
    std::swap_ranges(pa.begin(), pa.end(), pb.begin());
    EXPECT_EQ(a, pa);
    EXPECT_EQ(b, pb);
  }
}

}  // namespace
