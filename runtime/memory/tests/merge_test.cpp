// Merges of sorted xarrays and harrays against std::set_union, which on
// repeated elements also keeps max(m, n) copies and takes them from the
// first range: the same union, element for element.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include "runtime/memory/search/search.h"
#include "runtime/memory/xarray/merge_sorted.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/memory_test_support.h"

namespace {

// key orders; side and index tell where an output element came from.
struct Tagged {
  int32_t key;
  int16_t side;
  // Position within its own side after sorting, so side and index together name one exact input
  // element even among equal keys.
  int16_t index;
};
// Looks at the key alone, so std::sort, std::set_union and std::equal_range treat elements from
// different sides as equal when their keys match.
bool operator<(const Tagged& a, const Tagged& b) { return a.key < b.key; }

// Subtracting two comparisons gives -1, 0 or 1 without the overflow that x - y could have.
int32_t TaggedOrder(const void* a, const void* b) {
  int32_t x = static_cast<const Tagged*>(a)->key, y = static_cast<const Tagged*>(b)->key;
  return (x > y) - (x < y);
}
// Dereferences the context on each call, so the merge has to hand through the pointer it was
// given.
int32_t TaggedOrderContext(const void* a, const void* b, void* calls) {
  ++*static_cast<int32_t*>(calls);
  return TaggedOrder(a, b);
}

// Keys run from 0 to 29, so repeats within a side and matches across sides are common. The indexes
// are set after the sort, because they must equal the final positions.
std::vector<Tagged> Side(std::mt19937& rng, int16_t side, int32_t n) {
  std::vector<Tagged> v(n);
  for (int32_t i = 0; i < n; i++) v[i] = {(int32_t)(rng() % 30), side, 0};
  std::sort(v.begin(), v.end());
  for (int32_t i = 0; i < n; i++) v[i].index = (int16_t)i;
  return v;
}

// An empty vector gives an allocated xarray of no elements, which is a different input from a null
// pointer. The caller frees the result.
Tagged* Xarray(const std::vector<Tagged>& v) {
  Tagged* a = static_cast<Tagged*>(xar_alloc_global((int32_t)v.size(), sizeof(Tagged), 4));
  if (!v.empty()) memcpy(a, v.data(), v.size() * sizeof(Tagged));
  return a;
}

std::vector<Tagged> Union(const std::vector<Tagged>& a, const std::vector<Tagged>& b) {
  std::vector<Tagged> u;
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(u));
  return u;
}

// Compares all three fields, unlike operator<, so taking an equal element from the wrong side or
// in the wrong order is noticed.
bool Same(const Tagged& a, const Tagged& b) { return a.key == b.key && a.side == b.side && a.index == b.index; }

TEST(MergeXarrays, EqualElementsComeOutOnce) {
  int32_t* a = static_cast<int32_t*>(xar_alloc_global(3, 4, 4));
  int32_t* b = static_cast<int32_t*>(xar_alloc_global(2, 4, 4));
  const int32_t av[] = {1, 3, 5}, bv[] = {3, 4};
  memcpy(a, av, sizeof av);
  memcpy(b, bv, sizeof bv);
  auto order = [](const void* x, const void* y) {
    int32_t p = *static_cast<const int32_t*>(x), q = *static_cast<const int32_t*>(y);
    return (p > q) - (p < q);
  };
  // Values: 8-byte elements holding each 4-byte element zero-extended.
  int64_t* values = nullptr;
  EXPECT_EQ(merge_sorted_xarrays(a, b, order, &values), 4);
  EXPECT_EQ(std::vector<int64_t>(values, values + xar_count(&values)), (std::vector<int64_t>{1, 3, 4, 5}));
  int32_t size = 0;
  xar_params(&values, &size, nullptr, nullptr, nullptr);
  EXPECT_EQ(size, 8);
  xar_free(&values);
  xar_free(&a);
  xar_free(&b);
}

TEST(MergeXarrays, EveryVariantMatchesStdSetUnion) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(89);
  for (int round = 0; round < 200; round++) {
    std::vector<Tagged> av = Side(rng, 0, (int32_t)(rng() % 12));
    std::vector<Tagged> bv = Side(rng, 1, (int32_t)(rng() % 12));
    // Either input may be missing altogether.
    Tagged* a = av.empty() && rng() % 2 ? nullptr : Xarray(av);
    // The coin is tossed only for an empty side, so empty inputs appear both as null and as
    // xarrays without elements.
    Tagged* b = bv.empty() && rng() % 2 ? nullptr : Xarray(bv);
    std::vector<Tagged> peer = Union(av, bv);
    int32_t n = (int32_t)peer.size();

    int32_t calls = 0;
    Tagged** addresses = nullptr;
    int32_t* results = nullptr;
    ASSERT_EQ(merge_sorted_xarrays_data(a, b, TaggedOrderContext, &calls, &addresses, &results), n);
    ASSERT_EQ(xar_count(&addresses), n);
    ASSERT_EQ(xar_count(&results), n);
    for (int32_t i = 0; i < n; i++) {
      const Tagged* e = addresses[i];
      EXPECT_TRUE(Same(*e, peer[i])) << i;
      EXPECT_EQ(e, (e->side == 0 ? a : b) + e->index);  // the element itself
      // 1: b's alone; 0: a's, paired with an equal b (the j-th copy of a
      // key in a pairs with the j-th in b); -1: a's alone.
      int32_t expected = 1;
      if (e->side == 0) {
        auto range = std::equal_range(av.begin(), av.end(), *e);
        auto in_b = std::equal_range(bv.begin(), bv.end(), *e);
        // The element's rank among its equals in a is compared with the number of equals in b. If
        // a has key 7 at indexes 2, 3 and 4 and b has it twice, the ranks 0, 1 and 2 give 0, 0 and
        // -1.
        expected = e->index - (range.first - av.begin()) < in_b.second - in_b.first ? 0 : -1;
      }
      // Only the sign of a result is checked, so it is reduced to -1, 0 or 1 first.
      EXPECT_EQ(results[i] < 0 ? -1 : results[i] > 0 ? 1 : 0, expected) << i;
    }

    Tagged* copies = nullptr;
    int32_t* copy_results = nullptr;
    ASSERT_EQ(merge_sorted_xarrays_copy(a, b, TaggedOrderContext, &calls, &copies, &copy_results), n);
    for (int32_t i = 0; i < n; i++) EXPECT_TRUE(Same(copies[i], peer[i])) << i;
    EXPECT_EQ(std::vector<int32_t>(copy_results, copy_results + n), std::vector<int32_t>(results, results + n));
    int32_t size = 0;
    xar_params(&copies, &size, nullptr, nullptr, nullptr);
    // Two null inputs offer no element size to take over; the output then has elements of 8 bytes.
    EXPECT_EQ(size, a == nullptr && b == nullptr ? 8 : (int32_t)sizeof(Tagged));

    // An existing output is resized and reused.
    ASSERT_EQ(merge_sorted_xarrays_data(b, a, TaggedOrderContext, &calls, &addresses, nullptr),
              (int32_t)Union(bv, av).size());
    xar_free(&addresses);
    xar_free(&results);
    xar_free(&copies);
    xar_free(&copy_results);
    xar_free(&a);
    xar_free(&b);
  }
}

TEST(MergeXarraysDeathTest, UnequalElementSizesStop) {
  int32_t* a = static_cast<int32_t*>(xar_alloc_global(1, 4, 4));
  int64_t* b = static_cast<int64_t*>(xar_alloc_global(1, 8, 4));
  void* out = nullptr;
  // Calls everything equal, so the element sizes, 4 and 8, are what sets the inputs apart.
  auto order = [](const void*, const void*) { return 0; };
  EXPECT_STOP(merge_sorted_xarrays(a, b, order, &out), "merge_sorted_xarrays:  unequal size");
  xar_free(&a);
  xar_free(&b);
}

// harrays: each input here spans several chunks (124 elements of 32,768
// bytes to a chunk), and so does the merged copy.
TEST(MergeHarrays, AddressesAndCopiesAcrossChunks) {
  struct Big {
    Tagged tag;
    // Pads the element to exactly 32,768 bytes.
    char body[32768 - sizeof(Tagged)];
  };
  std::mt19937 rng(97);
  std::vector<Tagged> av = Side(rng, 0, 150), bv = Side(rng, 1, 140);
  auto fill = [](const std::vector<Tagged>& v) {
    char** h = static_cast<char**>(har_alloc_global(sizeof(Big), 4));
    har_resize(&h, (int32_t)v.size());
    for (int32_t i = 0; i < (int32_t)v.size(); i++) {
      int32_t c, s;
      Big* e = static_cast<Big*>(har_access(&h, i, &c, &s));
      e->tag = v[i];
      // Filling the body with the key lets a copy be checked beyond its tag; keys below 30 fit in
      // a char.
      memset(e->body, v[i].key, sizeof e->body);
    }
    return h;
  };
  char** a = fill(av);
  char** b = fill(bv);
  // xar_count on an harray counts its chunks, not its elements: 150 elements at 124 to a chunk
  // need 2.
  ASSERT_EQ(xar_count(&a), 2);
  std::vector<Tagged> peer = Union(av, bv);
  int32_t n = (int32_t)peer.size();
  // Big starts with its tag, so a pointer to a Big can be read as a pointer to a Tagged.
  auto order = [](const void* x, const void* y, void*) { return TaggedOrder(x, y); };

  char** addresses = nullptr;
  char** results = nullptr;
  ASSERT_EQ(merge_sorted_harrays(a, b, order, nullptr, &addresses, &results), n);
  ASSERT_EQ(har_count(&addresses), n);
  ASSERT_EQ(har_count(&results), n);
  for (int32_t i = 0; i < n; i++) {
    int32_t c, s;
    // The elements of this harray are pointers, so har_access yields the address of a pointer and
    // one more dereference reaches the Big.
    const Big* e = *static_cast<Big**>(har_access(&addresses, i, &c, &s));
    EXPECT_TRUE(Same(e->tag, peer[i])) << i;
    int32_t r = *static_cast<int32_t*>(har_access(&results, i, &c, &s));
    // Equal pairs are represented by a's element, so an element from side 1 is b's alone and has a
    // positive result.
    EXPECT_EQ(r > 0, e->tag.side == 1) << i;
  }

  char** copies = nullptr;
  ASSERT_EQ(merge_sorted_harrays_copy(a, b, order, nullptr, &copies, nullptr), n);
  // Holds for 125 to 248 merged elements. The union has at least 150, but its upper end depends on
  // the seed and the side lengths.
  EXPECT_EQ(xar_count(&copies), 2);
  for (int32_t i = 0; i < n; i++) {
    int32_t c, s;
    const Big* e = static_cast<const Big*>(har_access(&copies, i, &c, &s));
    ASSERT_TRUE(Same(e->tag, peer[i])) << i;
    // The last byte of the body shows that the copy reached the end of the element.
    ASSERT_EQ(e->body[sizeof e->body - 1], (char)peer[i].key);
  }
  // A missing input: the copy is the other input.
  char** alone = nullptr;
  // All 140 elements come through, repeated keys included, since a union does not remove repeats
  // within one input.
  EXPECT_EQ(merge_sorted_harrays_copy(nullptr, b, order, nullptr, &alone, nullptr), 140);
  har_free(&alone);
  har_free(&copies);
  har_free(&addresses);
  har_free(&results);
  har_free(&a);
  har_free(&b);
}

}  // namespace
