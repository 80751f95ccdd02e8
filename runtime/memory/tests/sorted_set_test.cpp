// Sorted sets (ints, pointers, items, doubles with tolerance) against
// std::set / std::multiset, and the int array algebra against
// std::includes / std::set_difference / std::set_intersection /
// std::lexicographical_compare.
#include "runtime/memory/sets/sorted_set.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "runtime/memory/sets/int_array_internal.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Takes the pointer by value because xar_count wants the address of the caller's pointer; &a is
// the address of this copy. A null set gives an empty vector, which the random tests rely on while
// nothing has been inserted yet.
std::vector<int32_t> SortedSetContents(const int32_t* a) { return std::vector<int32_t>(a, a + xar_count(&a)); }
// Copies the values in the order given, with no sorting, so a caller testing a set function must
// pass them in ascending order. The array belongs to the caller, who frees it with xar_free. The
// copy is skipped for an empty vector, whose data() may be null.
int32_t* IntArray(const std::vector<int32_t>& values) {
  int32_t* a = static_cast<int32_t*>(xar_alloc_global((int32_t)values.size(), 4, 4));
  if (!values.empty()) memcpy(a, values.data(), values.size() * 4);
  return a;
}

// Starts from a null set, so the first insert or add also has to create the array. The expected
// answer is read from the peer before the operation, since each function reports whether the value
// was there beforehand.
TEST(IntSet, RandomOperationsMatchStdSet) {
  std::mt19937 rng(61);
  int32_t* set = nullptr;
  std::set<int32_t> peer;
  for (int step = 0; step < 3000; step++) {
    // Gives -100 to 99. With 200 possible values and 3000 steps, hits and misses both come up
    // often, and negative values check that the order is signed.
    int32_t v = (int32_t)(rng() % 200) - 100;
    int32_t position = -1;
    bool present = peer.count(v) != 0;
    switch (rng() % 4) {
      case 0:
        // The third argument, 1, asks for unique values. The result says whether v was already
        // present, not whether it was stored, so a fresh insert gives 0. The peer is updated
        // before the position is compared, because the position must be right both for a found
        // value and for a new one.
        ASSERT_EQ(int_set_insert(&set, v, 1, &position), present);
        peer.insert(v);
        ASSERT_EQ(position, std::distance(peer.begin(), peer.find(v)));
        break;
      case 1:
        ASSERT_EQ(int_set_add(&set, v), present);
        peer.insert(v);
        break;
      case 2:
        ASSERT_EQ(int_set_remove(&set, v), present);
        peer.erase(v);
        break;
      case 3: ASSERT_EQ(int_set_contains(&set, v), present); break;
    }
    // Comparing the whole contents after each step makes a failure stop at the operation that
    // caused it, rather than at a later one that merely trips over the damage.
    ASSERT_EQ(SortedSetContents(set), std::vector<int32_t>(peer.begin(), peer.end()));
  }
  xar_free(&set);
}

// Passes 0 for the unique argument, so an equal value is stored a second time. The result keeps
// its meaning: the second insert of 5 returns 1 because a 5 was there, although the set still
// grows.
TEST(IntSet, NotUniqueStoresTheValueAgain) {
  int32_t* set = nullptr;
  int32_t position = -1;
  EXPECT_EQ(int_set_insert(&set, 5, 0, &position), 0);
  ASSERT_NE(set, nullptr);
  int32_t size = 0, step = 0;
  // Reads back the layout that the first insert chose when it made the array from a null pointer.
  // The two null arguments are outputs this test does not need.
  xar_params(&set, &size, &step, nullptr, nullptr);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(step, 2);  // made with growth step 2
  EXPECT_EQ(int_set_insert(&set, 5, 0, &position), 1);
  EXPECT_EQ(int_set_insert(&set, 3, 0, &position), 0);
  // 3 sorts before both copies of 5, so it lands at index 0 and shifts them up.
  EXPECT_EQ(position, 0);
  EXPECT_EQ(SortedSetContents(set), (std::vector<int32_t>{3, 5, 5}));
  // Removal takes out a single copy: {3, 5, 5} becomes {3, 5}.
  EXPECT_EQ(int_set_remove(&set, 5), 1);
  EXPECT_EQ(SortedSetContents(set), (std::vector<int32_t>{3, 5}));
  // Here the address of the set is null, not just the set. Both calls answer 0, so for int_set_add
  // a 0 does not by itself prove that the value was stored.
  EXPECT_EQ(int_set_contains(nullptr, 3), 0);
  EXPECT_EQ(int_set_add(nullptr, 3), 0);
  xar_free(&set);
}

// The peer holds uint64_t values, so its order is the unsigned one that the pointer set must
// follow. Drawing from a pool of 45 values keeps repeats frequent; fresh 64-bit numbers would
// hardly ever hit a stored one.
TEST(PtrSet, OrderedAsUnsignedNumbersLikeStdSet) {
  std::mt19937_64 rng(67);
  void** set = nullptr;
  std::set<uint64_t> peer;
  // The fixed values sit at the ends of the range and on both sides of the sign bit. A signed
  // comparison would put 0x8000000000000000 and ~0 before 0, and the contents check would fail.
  std::vector<uint64_t> pool = {0, 1, 0x7fffffffffffffffull, 0x8000000000000000ull, ~0ull};
  for (int i = 0; i < 40; i++) pool.push_back(rng());
  for (int step = 0; step < 2000; step++) {
    uint64_t v = pool[rng() % pool.size()];
    void* p = reinterpret_cast<void*>((uintptr_t)v);
    bool present = peer.count(v) != 0;
    // Worked out before the switch, so ptr_set_find is checked against the set as it stands: the
    // index of a present value, or -1 for an absent one.
    int32_t index = present ? (int32_t)std::distance(peer.begin(), peer.find(v)) : -1;
    switch (rng() % 5) {
      case 0:
        // The peer gets v first because ptr_set_insert returns an index, and the expected index
        // can be measured only once v is in the peer. The index is the same whether v was new or
        // already stored.
        peer.insert(v);
        ASSERT_EQ(ptr_set_insert(&set, p), std::distance(peer.begin(), peer.find(v)));
        break;
      case 1:
        ASSERT_EQ(ptr_set_add(&set, p), present);
        peer.insert(v);
        break;
      case 2:
        ASSERT_EQ(ptr_set_remove(&set, p), present);
        peer.erase(v);
        break;
      case 3: ASSERT_EQ(ptr_set_contains(&set, p), present); break;
      case 4: ASSERT_EQ(ptr_set_find(&set, p), index); break;
    }
    std::vector<uint64_t> mine(reinterpret_cast<uint64_t*>(set), reinterpret_cast<uint64_t*>(set) + xar_count(&set));
    ASSERT_EQ(mine, std::vector<uint64_t>(peer.begin(), peer.end()));
  }
  int32_t found = 7;
  // With no set to search or grow, the result is -1 and found is still written: it goes from 7 to
  // 0. The second argument is just a pointer value to look for.
  EXPECT_EQ(ptr_set_find_or_insert(nullptr, set, 1, &found), -1);
  EXPECT_EQ(found, 0);
  xar_free(&set);
}

// The order looks at key alone. The value plays no part in it, so it can show which of two items
// with equal keys was kept.
struct Pair {
  int32_t key;
  int32_t value;
};
// Subtracting the two comparisons gives -1, 0 or 1 without the overflow that x - y could have. For
// keys 4 and 2 it is 1 - 0 = 1.
int32_t PairOrder(const void* a, const void* b) {
  int32_t x = static_cast<const Pair*>(a)->key, y = static_cast<const Pair*>(b)->key;
  return (x > y) - (x < y);
}

TEST(ItemSet, SortedXarMatchesStdSetAndKeepsTheFirstItem) {
  std::mt19937 rng(71);
  // The array is made up front, with no elements, because the sorted_xar functions take no element
  // size and do not create a missing set, as MissingSetAndFullSet checks.
  Pair* set = static_cast<Pair*>(xar_alloc_global(0, sizeof(Pair), 4));
  std::set<int32_t> peer;
  for (int step = 0; step < 2000; step++) {
    Pair p = {(int32_t)(rng() % 150), step};
    bool present = peer.count(p.key) != 0;
    switch (rng() % 4) {
      case 0:
        ASSERT_EQ(sorted_xar_add(&set, &p, PairOrder), present);
        peer.insert(p.key);
        break;
      case 1:
        ASSERT_EQ(sorted_xar_remove(&set, &p, PairOrder), present);
        peer.erase(p.key);
        break;
      case 2: ASSERT_EQ(sorted_xar_contains(&set, &p, PairOrder), present); break;
      case 3:
        // As with the pointer set, the peer must hold the key before its index can be compared
        // with the one returned.
        peer.insert(p.key);
        ASSERT_EQ(sorted_xar_insert(&set, &p, PairOrder), std::distance(peer.begin(), peer.find(p.key)));
        break;
    }
    // The peer knows keys only, so this checks order and uniqueness. Which item survives a
    // repeated key is checked with the made set further down.
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < xar_count(&set); i++) keys.push_back(set[i].key);
    ASSERT_EQ(keys, std::vector<int32_t>(peer.begin(), peer.end()));
  }
  xar_free(&set);

  // xar_sorted_insert_unique makes the set and never replaces an item.
  Pair* made = nullptr;
  // first and again share key 4 but differ in value, so the value left in the set tells which was
  // kept. lower has a smaller key and must move in front.
  Pair first = {4, 1}, again = {4, 2}, lower = {2, 3};
  // The element size is passed here because the call has to create the array from a null pointer.
  // The result is 0 for a newly stored item and 1 for one whose key was already there.
  EXPECT_EQ(xar_sorted_insert_unique(&made, &first, sizeof(Pair), PairOrder), 0);
  EXPECT_EQ(xar_sorted_insert_unique(&made, &again, sizeof(Pair), PairOrder), 1);
  EXPECT_EQ(xar_sorted_insert_unique(&made, &lower, sizeof(Pair), PairOrder), 0);
  ASSERT_EQ(xar_count(&made), 2);
  EXPECT_EQ(made[0].key, 2);
  // Inserting key 2 moved the item with key 4 to index 1. Its value is still 1, so the later {4,
  // 2} did not overwrite it.
  EXPECT_EQ(made[1].value, 1);
  // An item of another size is refused rather than copied short or long.
  int64_t wide = 9;
  // The set was made with 8-byte elements and 12 is passed. The result 0 is also what a successful
  // insert gives, so the unchanged count is what shows the refusal.
  EXPECT_EQ(xar_sorted_insert_unique(&made, &wide, 8 + 4, PairOrder), 0);
  EXPECT_EQ(xar_count(&made), 2);
  xar_free(&made);
}

// Covers the two failure results of sorted_xar_find_or_insert: -1 when there is no set, whether
// its address or the set itself is null, and -2 when the set cannot take another element.
TEST(ItemSet, MissingSetAndFullSet) {
  Pair* none = nullptr;
  Pair p = {1, 1};
  int32_t found = 5;
  EXPECT_EQ(sorted_xar_find_or_insert(&none, &p, PairOrder, 1, &found), -1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(none, nullptr);
  // The found output is optional, so null is accepted for it as well.
  EXPECT_EQ(sorted_xar_find_or_insert(nullptr, &p, PairOrder, 1, nullptr), -1);

  // 65,535-byte elements: 62 fit in one chunk; the 63rd is refused with -2.
  const int32_t size = 65535;
  const int32_t most = xar_max_count(size);
  ASSERT_EQ(most, 62);
  // Allocated at its full count from the start, then given the keys 0 to 61 in ascending order, as
  // the search needs. Only the first four bytes of an element hold its key.
  char* full = static_cast<char*>(xar_alloc_global(most, size, 1));
  for (int32_t i = 0; i < most; i++) memcpy(full + (size_t)i * size, &i, 4);
  // The element size is odd, so most elements are not aligned for an int32_t. The keys are
  // therefore copied out with memcpy instead of being read through a cast pointer.
  auto by_int = [](const void* a, const void* b) {
    int32_t x, y;
    memcpy(&x, a, 4);
    memcpy(&y, b, 4);
    return (x > y) - (x < y);
  };
  // The buffer is a whole element long, not just a key, because an insert copies the full element
  // size from it.
  std::vector<char> item(size, 0);
  int32_t key = 10;
  memcpy(item.data(), &key, 4);
  // Key 10 is already stored at index 10, so no room is needed and a full set still answers
  // normally.
  EXPECT_EQ(sorted_xar_find_or_insert(&full, item.data(), by_int, 1, &found), 10);
  EXPECT_EQ(found, 1);
  // 1000 lies outside the stored keys 0 to 61, so it would need a new element.
  key = 1000;
  memcpy(item.data(), &key, 4);
  EXPECT_EQ(sorted_xar_find_or_insert(&full, item.data(), by_int, 1, &found), -2);
  EXPECT_EQ(xar_count(&full), most);
  xar_free(&full);
}

std::vector<double> Doubles(const double* a) { return std::vector<double>(a, a + xar_count(&a)); }

// The default tolerance takes 1.0000000001 for the 1.0 already stored but keeps 1.00001 apart, so
// near 1 it lies between 1e-10 and 1e-5. The result is 1 when the value was stored and 0 when a
// close one was there, the opposite sense to the int set.
TEST(DoubleSet, InsertWithTolerance) {
  double* set = nullptr;
  EXPECT_EQ(double_set_insert(1.0, &set), 1);
  EXPECT_EQ(double_set_insert(1.0000000001, &set), 0);
  EXPECT_EQ(Doubles(set), (std::vector<double>{1.0}));
  EXPECT_EQ(double_set_insert(1.00001, &set), 1);
  EXPECT_EQ(Doubles(set), (std::vector<double>{1.0, 1.00001}));
  EXPECT_EQ(double_set_insert_tol(0.5, &set, 0.1), 1);
  // 0.55 is 0.05 from the stored 0.5, inside the tolerance of 0.1, so it is dropped. The tolerance
  // applies to the incoming value: 1.0 and 1.00001, already stored, stay apart.
  EXPECT_EQ(double_set_insert_tol(0.55, &set, 0.1), 0);
  EXPECT_EQ(double_set_insert_tol(3.0, &set, 0.1), 1);
  EXPECT_EQ(Doubles(set), (std::vector<double>{0.5, 1.0, 1.00001, 3.0}));
  EXPECT_EQ(double_set_insert(1.0, nullptr), 0);
  xar_free(&set);
}

// Values on a half-unit grid, each moved by less than a fifth of the
// tolerance: the merge is the union of the grid cells, as std::set_union
// gives it, with the set's own value kept for a shared cell.
TEST(DoubleSet, MergeIsTheUnionOfToleranceCells) {
  std::mt19937 rng(73);
  const double t = 0.1;
  // Gives offsets from -0.02 to just under 0.02. Two values of one cell therefore differ by less
  // than 0.04, well inside t = 0.1, while values of neighbouring cells stay at least 0.46 apart,
  // so no pair is near the limit.
  auto jitter = [&] { return ((double)(rng() % 1000) / 1000 - 0.5) * t * 0.4; };
  for (int round = 0; round < 30; round++) {
    std::set<int32_t> set_cells, value_cells;
    // The bound is drawn again on each pass, so a side gets at most 11 cells and small or empty
    // sides are common.
    for (int i = 0; i < (int)(rng() % 12); i++) set_cells.insert((int32_t)(rng() % 40));
    for (int i = 0; i < (int)(rng() % 12); i++) value_cells.insert((int32_t)(rng() % 40));
    std::vector<double> set_values, values;
    for (int32_t c : set_cells) set_values.push_back(c * 0.5 + jitter());
    for (int32_t c : value_cells) values.push_back(c * 0.5 + jitter());
    double* set = nullptr;
    // An empty set is passed sometimes as a null pointer and sometimes as an allocated array with
    // no elements, so the merge has to handle both.
    if (!set_values.empty() || rng() % 2) {
      set = static_cast<double*>(xar_alloc_global((int32_t)set_values.size(), 8, 2));
      if (!set_values.empty()) memcpy(set, set_values.data(), set_values.size() * 8);
    }
    int32_t count = xar_merge_doubles_tol(&set, values.data(), (int32_t)values.size(), t);
    std::vector<int32_t> peer;
    std::set_union(set_cells.begin(), set_cells.end(), value_cells.begin(), value_cells.end(),
                   std::back_inserter(peer));
    ASSERT_EQ(count, (int32_t)peer.size());
    std::vector<double> merged = Doubles(set);
    for (int32_t i = 0; i < count; i++) {
      // The limit of 0.021 is a little above the largest offset of 0.02, which leaves room for
      // rounding.
      EXPECT_NEAR(merged[i], peer[i] * 0.5, t * 0.21);
      if (set_cells.count(peer[i])) {  // a present cell keeps the set's value
        EXPECT_EQ(merged[i], set_values[std::distance(set_cells.begin(), set_cells.find(peer[i]))]);
      }
    }
    xar_free(&set);
  }
}

// The first array is unsorted and holds 4 twice, so a lookup has to scan from the front and give
// the first match, index 0. A null array holds nothing: -1 from the search, 0 elements filled.
TEST(IntArrays, LookupsAndComparisons) {
  int32_t* a = IntArray({4, 7, 4, 9});
  EXPECT_EQ(xar_find_int(4, a), 0);
  EXPECT_EQ(xar_find_int(9, a), 3);
  EXPECT_EQ(xar_find_int(5, a), -1);
  EXPECT_EQ(xar_find_int(5, nullptr), -1);
  EXPECT_EQ(xar_contains_int(7, a), 1);
  EXPECT_EQ(xar_contains_int(8, a), 0);
  EXPECT_EQ(xar_fill_int(a, -3), 4);
  EXPECT_EQ(SortedSetContents(a), (std::vector<int32_t>{-3, -3, -3, -3}));
  EXPECT_EQ(xar_fill_int(nullptr, 1), 0);
  xar_free(&a);

  // INT_MIN - 1 overflows and would wrap to a positive number, so a comparison made by subtraction
  // would fail here.
  EXPECT_EQ(compare_int(INT_MIN, 1), -1);
  EXPECT_EQ(compare_int(INT_MAX, -1), 1);
  EXPECT_EQ(compare_int(3, 3), 0);
  int32_t lo = INT_MIN, hi = 1;
  EXPECT_EQ(compare_int_ptr(&lo, &hi), -1);

  std::mt19937 rng(79);
  for (int round = 0; round < 300; round++) {
    // Lengths of 0 to 4 and values of 0 to 2 make equal arrays, prefixes and empty arrays turn up
    // often; wider ranges would nearly always differ in the first element.
    std::vector<int32_t> x(rng() % 5), y(rng() % 5);
    for (int32_t& v : x) v = (int32_t)(rng() % 3);
    for (int32_t& v : y) v = (int32_t)(rng() % 3);
    int32_t peer = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end())   ? -1
                   : std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end()) ? 1
                                                                                          : 0;
    EXPECT_EQ(int_array_compare(x.data(), (int32_t)x.size(), y.data(), (int32_t)y.size()), peer);
    int32_t* xa = IntArray(x);
    int32_t* ya = IntArray(y);
    EXPECT_EQ(xar_int_compare(xa, ya), peer);
    // A prefix must be strictly shorter: {1} is one of {1, 2}, but {1, 2} is not one of itself.
    // The size test comes first because this form of std::equal would otherwise read past the end
    // of y.
    bool prefix = x.size() < y.size() && std::equal(x.begin(), x.end(), y.begin());
    EXPECT_EQ(int_array_is_prefix(x.data(), (int32_t)x.size(), y.data(), (int32_t)y.size()), prefix);
    xar_free(&xa);
    xar_free(&ya);
  }
  EXPECT_EQ(int_array_compare(nullptr, 0, nullptr, 0), 0);
}

TEST(IntArrays, CompareByCountLargerFirstWithoutOverflow) {
  struct Case {
    std::vector<int32_t> a, b;
    int32_t sign;
  } cases[] = {
      {{1, 2}, {1, 2, 3}, 1},  // count(b) - count(a)
      {{1, 2, 3}, {1, 2}, -1},
      {{1, 5}, {1, 2}, -1},  // b[i] - a[i]
      {{1, 2}, {1, 5}, 1},
      {{1, 2}, {1, 2}, 0},
      // b[i] - a[i] would overflow here and give the wrong sign.
      {{INT_MIN}, {1}, 1},
      {{INT_MAX}, {-2}, -1},
  };
  for (const Case& c : cases) {
    int32_t* a = IntArray(c.a);
    int32_t* b = IntArray(c.b);
    int32_t r = xar_int_compare_by_count(a, b);
    // Reduced to its sign because the result may be a difference of any size. For {INT_MAX} and
    // {-2}, the plain difference is -2147483649, which wraps to a positive 2147483647 where the
    // answer must be negative.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    xar_free(&a);
    xar_free(&b);
  }
  int32_t* a = IntArray({1, 2});
  // A null array counts as having no elements, so the result is 2 - 0 = 2.
  EXPECT_EQ(xar_int_compare_by_count(nullptr, a), 2);
  xar_free(&a);
}

// Makes up to most draws from 0 to range - 1. Repeats fall out in the std::set, so the result may
// be shorter than n, and it comes out ascending, as the standard algorithms and the functions
// under test need.
std::vector<int32_t> RandomSet(std::mt19937& rng, int32_t most, int32_t range) {
  std::set<int32_t> s;
  int32_t n = (int32_t)(rng() % (most + 1));
  for (int32_t i = 0; i < n; i++) s.insert((int32_t)(rng() % range));
  return std::vector<int32_t>(s.begin(), s.end());
}

TEST(IntArrays, SetAlgebraMatchesTheStandardAlgorithms) {
  std::mt19937 rng(83);
  for (int round = 0; round < 300; round++) {
    std::vector<int32_t> x = RandomSet(rng, 12, 20), y = RandomSet(rng, 12, 20);
    int32_t* a = IntArray(x);
    int32_t* b = IntArray(y);

    // std::includes takes the larger range first, so y and x are swapped compared with
    // xar_int_subset(a, b), which asks whether a lies within b.
    bool includes = std::includes(y.begin(), y.end(), x.begin(), x.end());
    EXPECT_EQ(xar_int_subset(a, b), includes);

    std::vector<int32_t> common;
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(common));
    EXPECT_EQ(int_set_intersects(a, b), !common.empty());
    // Starting from null makes the intersection create its own output, which is freed separately
    // from the inputs.
    int32_t* out = nullptr;
    EXPECT_EQ(int_set_intersect(a, b, &out), (int32_t)common.size());
    EXPECT_EQ(SortedSetContents(out), common);
    // Into an existing output, which may even be one of the inputs.
    EXPECT_EQ(int_set_intersect(a, b, &a), (int32_t)common.size());
    EXPECT_EQ(SortedSetContents(a), common);
    xar_free(&out);
    xar_free(&a);

    // The in-place intersection overwrote a, so it is built again from x before the subtraction,
    // which also works in place.
    a = IntArray(x);
    std::vector<int32_t> difference;
    std::set_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(difference));
    EXPECT_EQ(int_set_subtract(&a, b), (int32_t)difference.size());
    EXPECT_EQ(SortedSetContents(a), difference);
    xar_free(&a);
    xar_free(&b);
  }
  // Repeated values: the intersection keeps min(m, n) copies, as
  // std::set_intersection does.
  {
    // 1 occurs 3 and 2 times, giving 2 copies; 2 is missing from y; 5 occurs 2 and 3 times, giving
    // 2 copies. The result is {1, 1, 5, 5}.
    std::vector<int32_t> x = {1, 1, 1, 2, 5, 5}, y = {1, 1, 5, 5, 5, 7};
    std::vector<int32_t> common;
    std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(common));
    int32_t* a = IntArray(x);
    int32_t* b = IntArray(y);
    int32_t* out = nullptr;
    EXPECT_EQ(int_set_intersect(a, b, &out), (int32_t)common.size());
    EXPECT_EQ(SortedSetContents(out), common);
    xar_free(&out);
    xar_free(&a);
    xar_free(&b);
  }
  // Departures on repeated values: std::set_difference removes one copy per
  // copy in b, the subtraction removes every value that occurs in b; the
  // subset test lets repeats of a share one value of b.
  int32_t* a = IntArray({1, 1, 2, 3, 3});
  int32_t* b = IntArray({1, 3, 4});
  // Both 1s and both 3s go, leaving {2}; std::set_difference would leave {1, 2, 3}.
  EXPECT_EQ(int_set_subtract(&a, b), 1);
  EXPECT_EQ(SortedSetContents(a), (std::vector<int32_t>{2}));
  xar_free(&a);
  a = IntArray({3, 3});
  // Both 3s match the one 3 in b, where std::includes would need two.
  EXPECT_EQ(xar_int_subset(a, b), 1);
  xar_free(&a);
  a = IntArray({1, 3, 4, 5});
  EXPECT_EQ(xar_int_subset(a, b), 0);  // more ints than b
  xar_free(&a);
  xar_free(&b);
  EXPECT_EQ(static_int_list_contains_1(0), 0);
  EXPECT_EQ(static_int_list_contains_2(0), 0);
}

}  // namespace
