/*
 * Checks btkXArray and its iterator by making the same edits on a std::vector and comparing the
 * elements, and checks Find against a table and std::lower_bound. The tests also reach into the
 * array's fields: they read capacity, set direction to choose the search order and replace
 * reallocate to make growth fail. Each test builds its own arrays, so their order does not matter.
 * The random tests use fixed seeds, so a failing step can be replayed.
 */
#include <stdlib.h>

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "basictk/baselib/inc/btkxarray.h"

namespace {

// Copying into a vector lets one comparison cover both the count and the values.
template <class T>
std::vector<T> contents(const btkXArray<T>& a) {
  return std::vector<T>(a.Data(), a.Data() + a.Count());
}

// The capacity the growth and shrink rules give: 64 * 2^k.
bool is_capacity_step(uint32_t c) { return c >= 64 && c % 64 == 0 && ((c / 64) & (c / 64 - 1)) == 0; }

TEST(XArrayCapacity, DoublesOnGrowthAndShrinksOnRemoval) {
  btkXArray<int32_t> a;
  EXPECT_EQ(a.capacity, 64u);
  EXPECT_EQ(a.Count(), 0u);
  for (int32_t i = 0; i < 64; ++i) a.Append(i);
  EXPECT_EQ(a.capacity, 64u);
  // The 65th element does not fit in 64, so the capacity doubles once.
  a.Append(64);
  EXPECT_EQ(a.capacity, 128u);

  btkXArray<int32_t> b;
  std::vector<int32_t> many(200, 7);
  // A single insertion may need several doublings: 200 elements take the capacity from 64 through
  // 128 to 256.
  ASSERT_TRUE(b.InsertAt(0, many.data(), 200));
  EXPECT_EQ(b.capacity, 256u);

  struct Step {
    uint32_t left;
    uint32_t capacity;
  };
  // The same array shrinks from step to step. 100 elements need 128; 64 fit exactly in 64; with
  // none left the capacity stays at its floor of 64.
  for (Step s : {Step{100, 128}, Step{64, 64}, Step{0, 64}}) {
    ASSERT_TRUE(b.RemoveAt(0, b.Count() - s.left));
    EXPECT_EQ(b.Count(), s.left);
    EXPECT_EQ(b.capacity, s.capacity) << "down to " << s.left;
  }

  // A first capacity above 64 need not be 64 * 2^k, so is_capacity_step holds only for arrays that
  // start at a fitting size, such as the default.
  btkXArray<int32_t> sized(100);
  EXPECT_EQ(sized.capacity, 100u) << "a larger first capacity is taken as given";
  btkXArray<int32_t> small(10);
  EXPECT_EQ(small.capacity, 64u);
}

TEST(XArray, RandomEditsMatchStdVector) {
  std::mt19937 rng(1234);
  btkXArray<int32_t> a;
  std::vector<int32_t> v;
  for (int step = 0; step < 3000; ++step) {
    uint32_t count = static_cast<uint32_t>(v.size());
    switch (rng() % 5) {
      case 0: {
        int32_t x = static_cast<int32_t>(rng());
        ASSERT_TRUE(a.Append(x));
        v.push_back(x);
        break;
      }
      case 1: {
        // The index may equal the count, which makes the insertion an append.
        uint32_t at = rng() % (count + 1);
        // The run may be empty, which must still succeed, or hold up to 89 elements, enough to
        // need two doublings at once: 60 + 89 = 149 goes from 64 to 256.
        std::vector<int32_t> run(rng() % 90);
        for (auto& x : run) x = static_cast<int32_t>(rng());
        ASSERT_TRUE(a.InsertAt(at, run.data(), static_cast<uint32_t>(run.size())));
        v.insert(v.begin() + at, run.begin(), run.end());
        break;
      }
      case 2:
      case 3: {
        if (count == 0) break;
        uint32_t at = rng() % count;
        // The length runs from 0 up to the whole tail: with 10 elements and at = 7, n is 0 to 3.
        uint32_t n = rng() % (count - at + 1);
        ASSERT_TRUE(a.RemoveAt(at, n));
        v.erase(v.begin() + at, v.begin() + at + n);
        break;
      }
      case 4: {
        if (count == 0) break;
        uint32_t at = rng() % count;
        int32_t x = static_cast<int32_t>(rng());
        ASSERT_TRUE(a.SetAt(at, x));
        v[at] = x;
        break;
      }
    }
    // Comparing after each edit makes the reported step the one that broke the array.
    ASSERT_EQ(contents(a), v) << "step " << step;
    ASSERT_TRUE(is_capacity_step(a.capacity)) << a.capacity;
    ASSERT_GE(a.capacity, a.Count());
  }
}

// Departure: an index outside the elements is refused instead of moving
// memory outside the block.
TEST(XArray, OutOfRangeIndexesAreRefused) {
  btkXArray<int32_t> a;
  int32_t x = 5;
  // In an empty array index 0 is the only place to insert, so 1 is already outside.
  EXPECT_FALSE(a.InsertAt(1, x));
  EXPECT_FALSE(a.SetAt(0, x));
  EXPECT_FALSE(a.RemoveAt(0, 1));
  a.Append(x);
  EXPECT_FALSE(a.RemoveAt(0, 2));
  // In 32 bits UINT32_MAX + 2 wraps to 1, which equals the count, so a check of the sum alone
  // would accept this range.
  EXPECT_FALSE(a.RemoveAt(UINT32_MAX, 2));
  // An index equal to the count is accepted as long as nothing is to be removed.
  EXPECT_TRUE(a.RemoveAt(1, 0));
  EXPECT_EQ(contents(a), std::vector<int32_t>{5});
}

// Departure from a bare byte copy: a source inside the array is copied out
// before the array grows and moves (std::vector gives the same result).
TEST(XArray, SourceInsideTheArraySurvivesGrowth) {
  btkXArray<int64_t> a;
  std::vector<int64_t> v;
  for (int64_t i = 0; i < 64; ++i) {
    a.Append(i * 3);
    v.push_back(i * 3);
  }
  // The 64 elements fill the block, so this append must grow it while the source element lies in
  // the old one.
  ASSERT_TRUE(a.Append(a[5]));
  v.push_back(v[5]);
  // The capacity is 128 by now, so the danger here is the shift, not growth: moving the tail up by
  // four puts the old element 56 (168) where element 60 (180) was, before the source is read.
  ASSERT_TRUE(a.InsertAt(2, a.Data() + 60, 4));
  // std::vector does not allow a range insert from its own elements, so the model copies the run
  // first.
  std::vector<int64_t> run(v.begin() + 60, v.begin() + 64);
  v.insert(v.begin() + 2, run.begin(), run.end());
  EXPECT_EQ(contents(a), v);
}

void* no_realloc(void*, size_t) { return nullptr; }

// Departure: a block that cannot grow leaves the array as it was and the
// insertion reports false, instead of losing the data.
TEST(XArray, FailedGrowthKeepsTheElements) {
  btkXArray<int32_t> a;
  for (int32_t i = 0; i < 64; ++i) a.Append(i);
  // Replaced only once the block is full, so the failure falls on the step from 64 to 128.
  a.reallocate = no_realloc;
  EXPECT_FALSE(a.Append(64));
  EXPECT_EQ(a.Count(), 64u);
  EXPECT_EQ(a.capacity, 64u);
  for (int32_t i = 0; i < 64; ++i) ASSERT_EQ(a[i], i);
  EXPECT_TRUE(a.RemoveAt(0, 10));  // shrinking needs no new block here
  EXPECT_EQ(a.Count(), 54u);
}

TEST(XArray, ClearReturnsToSixtyFour) {
  btkXArray<int32_t> a;
  for (int32_t i = 0; i < 300; ++i) a.Append(i);
  EXPECT_EQ(a.capacity, 512u);
  a.Clear();
  EXPECT_EQ(a.Count(), 0u);
  EXPECT_EQ(a.capacity, 64u);
  a.Append(9);
  EXPECT_EQ(a[0], 9);
}

// The key comes first, so a negative result places it before the element in ascending order.
// Comparing instead of subtracting avoids overflow for values far apart.
int32_t compare_ints(const void* key, const void* element) {
  int32_t a = *static_cast<const int32_t*>(key);
  int32_t b = *static_cast<const int32_t*>(element);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The position is the index of the match, or else the place where the key would keep the order: 25
// gives 2 in {10, 20, 30} with direction 1, and 1 in {30, 20, 10} with direction -1.
struct FindCase {
  std::vector<int32_t> elements;
  int32_t direction;
  int32_t key;
  bool match;
  int32_t position;
};

TEST(XArrayFind, Table) {
  const FindCase cases[] = {
      {{10, 20, 30}, 1, 25, false, 2},
      {{10, 20, 30}, 1, 5, false, 0},
      {{10, 20, 30}, 1, 35, false, 3},
      {{10, 20, 30}, 1, 20, true, 1},
      {{10, 20, 30}, 1, 10, true, 0},
      {{10, 20, 30}, 1, 30, true, 2},
      {{}, 1, 7, false, 0},
      {{10}, 1, 3, false, 0},
      {{10}, 1, 13, false, 1},
      {{30, 20, 10}, -1, 25, false, 1},
      {{30, 20, 10}, -1, 35, false, 0},
      {{30, 20, 10}, -1, 5, false, 3},
      {{30, 20, 10}, -1, 10, true, 2},
  };
  for (const FindCase& c : cases) {
    btkXArray<int32_t> a;
    for (int32_t x : c.elements) a.Append(x);
    a.direction = c.direction;
    // No case expects -99, so a Find that leaves the position unset fails the check.
    int32_t position = -99;
    EXPECT_EQ(a.Find(&c.key, compare_ints, &position), c.match) << "key " << c.key << " dir " << c.direction;
    EXPECT_EQ(position, c.position) << "key " << c.key << " dir " << c.direction;
  }
}

// On sorted arrays without duplicates, Find answers like std::lower_bound.
TEST(XArrayFind, AgreesWithLowerBound) {
  std::mt19937 rng(99);
  for (int round = 0; round < 200; ++round) {
    std::vector<int32_t> v(rng() % 150);
    for (auto& x : v) x = static_cast<int32_t>(rng() % 400) - 200;
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    btkXArray<int32_t> a;
    a.InsertAt(0, v.data(), static_cast<uint32_t>(v.size()));
    // The keys start below the smallest possible value, -200, and end at 203, above the largest,
    // 199, so both ends are searched as well as hits and gaps.
    for (int32_t key = -205; key <= 205; key += 3) {
      int32_t position = -1;
      bool match = a.Find(&key, compare_ints, &position);
      auto it = std::lower_bound(v.begin(), v.end(), key);
      ASSERT_EQ(match, it != v.end() && *it == key);
      ASSERT_EQ(position, it - v.begin()) << "key " << key;
    }
  }
}

TEST(XArrayIter, WalksAndRemovesCurrent) {
  btkXArray<int32_t> a;
  for (int32_t i = 0; i < 10; ++i) a.Append(i);
  btkXArray<int32_t>::Iter it(&a);
  std::vector<int32_t> visited;
  for (it.Reset(); !it.AtEnd(); it.Next()) {
    // Recorded before the removal, because afterwards the iterator no longer stands on this
    // element.
    visited.push_back(*it.Item());
    // The element that moves into the removed place is visited next.
    if (*it.Item() % 2 == 0) it.RemoveCurrent();
  }
  EXPECT_EQ(visited, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(contents(a), (std::vector<int32_t>{1, 3, 5, 7, 9}));
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_EQ(it.Key(), nullptr);

  // An iterator without an array counts as finished, and Next must leave it so.
  btkIterImpl detached;
  EXPECT_TRUE(detached.AtEnd());
  detached.Next();
  EXPECT_TRUE(detached.AtEnd());
  EXPECT_EQ(detached.Current(), nullptr);
}

}  // namespace
