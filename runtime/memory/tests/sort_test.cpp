// The sorts, ORDER_ARRAY, rotation and the unique sorts, checked against
// std::sort / std::stable_sort / std::rotate / std::unique.
#include "runtime/memory/sort/sort.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "runtime/memory/sets/int_array_internal.h"
#include "runtime/memory/memmgr/memmgr.h"
#include "tests/support/memory_test_support.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

using memtest::ConsoleCapture;

// A record with a sort key and its place of input, larger than a pointer
// so that the item moves are real copies.
struct Rec {
  int32_t key;
  // The record's index in the input. A sorted record can be compared with its source at
  // input[r.tag], and records with equal keys stay distinguishable.
  int32_t tag;
  // Takes the record to 4 + 4 + 20 = 28 bytes with no gaps between the members, which the bytewise
  // compare in SameRecord depends on.
  char pad[20];
};

// Gives -1, 0 or 1 from two tests instead of a subtraction, which could overflow for keys far
// apart: 3 against 7 is 0 - 1 = -1.
int32_t ByKey(const void* a, const void* b) {
  int32_t x = static_cast<const Rec*>(a)->key, y = static_cast<const Rec*>(b)->key;
  return (x > y) - (x < y);
}
// The context must point at a live int32_t, since it is incremented before the keys are compared.
int32_t ByKeyData(const void* a, const void* b, void* calls) {
  ++*static_cast<int32_t*>(calls);
  return ByKey(a, b);
}
// Besides ordering, this checks on each call that the sort hands its context through unchanged and
// passes 0 as the flag. The context is a marker value that is compared and never dereferenced.
int32_t ByKeyStable(const void* a, const void* b, void* context, int32_t flag) {
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(context, reinterpret_cast<void*>(0x5a));
  return ByKey(a, b);
}

// spread must be at least 1, because it is the divisor that bounds the keys to 0 .. spread - 1. A
// small spread against n forces equal keys. Callers seed rng with a constant, so a failing input
// comes back on the next run.
std::vector<Rec> Records(std::mt19937& rng, int32_t n, int32_t spread) {
  std::vector<Rec> v(n);
  for (int32_t i = 0; i < n; i++) {
    v[i] = Rec{};
    v[i].key = (int32_t)(rng() % spread);
    v[i].tag = i;
    // Fills the pad from the index, so a record put together from two others shows up. The pattern
    // repeats after 128 records (index 130 gets 2), but the tag still tells those apart.
    memset(v[i].pad, i & 0x7f, sizeof v[i].pad);
  }
  return v;
}

bool SameRecord(const Rec& a, const Rec& b) { return memcmp(&a, &b, sizeof a) == 0; }

std::vector<int32_t> Keys(const std::vector<Rec>& v) {
  std::vector<int32_t> k;
  for (const Rec& r : v) k.push_back(r.key);
  return k;
}
// The tags in output order show how records with equal keys were arranged, which Keys cannot show.
std::vector<int32_t> Tags(const std::vector<Rec>& v) {
  std::vector<int32_t> t;
  for (const Rec& r : v) t.push_back(r.tag);
  return t;
}

// Sizes around the stack limits of the pointer buffers (12, 32).
const int32_t kSizes[] = {0, 1, 2, 9, 12, 13, 32, 33, 500};

TEST(ShellSort, IntsAndU64MatchStdSort) {
  std::mt19937 rng(3);
  for (int32_t n : kSizes) {
    std::vector<int32_t> ints(n);
    for (int32_t& x : ints) x = (int32_t)rng();  // full range, both signs
    std::vector<uint64_t> wide(n);
    // Two 32-bit draws form the high and low halves, so values that differ in the upper half alone
    // are ordered too.
    for (uint64_t& x : wide) x = ((uint64_t)rng() << 32) | rng();
    std::vector<int32_t> ints_peer = ints;
    std::vector<uint64_t> wide_peer = wide;
    shell_sort_ints(ints.data(), n);
    shell_sort_u64(wide.data(), n);
    std::sort(ints_peer.begin(), ints_peer.end());
    std::sort(wide_peer.begin(), wide_peer.end());
    EXPECT_EQ(ints, ints_peer) << n;
    EXPECT_EQ(wide, wide_peer) << n;
  }
  // This sort gets no length argument, unlike the two above: the array is one whose count
  // xar_count can read, and it is passed by the address of its pointer.
  int32_t* set = static_cast<int32_t*>(xar_alloc_global(4, 4, 4));
  const int32_t in[] = {4, -2, 9, 0};
  memcpy(set, in, sizeof in);
  xar_sort_ints(&set);
  EXPECT_EQ(std::vector<int32_t>(set, set + 4), (std::vector<int32_t>{-2, 0, 4, 9}));
  xar_free(&set);
}

// Unstable sorts: the keys come out as std::sort's and the records are a
// permutation of the input (every record whole).
TEST(ItemSorts, KeysMatchStdSortAndRecordsStayWhole) {
  std::mt19937 rng(17);
  for (int32_t n : kSizes) {
    SCOPED_TRACE(n);
    // The + 1 keeps the divisor in Records above zero for n = 0 and n = 1. For n = 500 there are
    // 251 possible keys, so some must repeat.
    std::vector<Rec> input = Records(rng, n, n / 2 + 1);
    std::vector<Rec> peer = input;
    std::sort(peer.begin(), peer.end(), [](const Rec& a, const Rec& b) { return a.key < b.key; });

    std::vector<Rec> plain = input, by_ptrs = input;
    sort_items(n, ByKey, plain.data(), sizeof(Rec));
    int32_t calls = 0;
    sort_items_by_ptrs(n, ByKeyData, by_ptrs.data(), sizeof(Rec), &calls);
    for (const std::vector<Rec>* out : {&plain, &by_ptrs}) {
      EXPECT_EQ(Keys(*out), Keys(peer));
      // Sorted tags must be exactly 0 .. n - 1, which shows that no record was lost or doubled.
      // The order of equal keys is left open here, because neither std::sort nor these sorts
      // promise one.
      std::vector<int32_t> tags = Tags(*out);
      std::sort(tags.begin(), tags.end());
      std::vector<int32_t> all(n);
      std::iota(all.begin(), all.end(), 0);
      EXPECT_EQ(tags, all);
      for (const Rec& r : *out) EXPECT_TRUE(SameRecord(r, input[r.tag]));
    }
  }
}

// The two-argument item sort calls its compare as the three-argument one
// does: with many equal keys, both leave the records in the same order.
TEST(ItemSorts, BothCompareFormsGiveTheSameOrderOfEqualKeys) {
  std::mt19937 rng(29);
  for (int32_t n : kSizes) {
    SCOPED_TRACE(n);
    // Five possible keys make ties certain from n = 9 upwards. The two sorts are compared with
    // each other and not with std::sort, whose order of equal keys is its own.
    std::vector<Rec> plain = Records(rng, n, 5);
    std::vector<Rec> by_ptrs = plain;
    sort_items(n, ByKey, plain.data(), sizeof(Rec));
    int32_t calls = 0;
    sort_items_by_ptrs(n, ByKeyData, by_ptrs.data(), sizeof(Rec), &calls);
    EXPECT_EQ(Tags(plain), Tags(by_ptrs));
  }
}

// Stable sorts equal std::stable_sort exactly, record for record.
TEST(ItemSorts, StableSortsMatchStdStableSort) {
  std::mt19937 rng(23);
  for (int32_t n : kSizes) {
    SCOPED_TRACE(n);
    std::vector<Rec> input = Records(rng, n, 4);  // many ties
    std::vector<Rec> peer = input;
    std::stable_sort(peer.begin(), peer.end(), [](const Rec& a, const Rec& b) { return a.key < b.key; });
    std::vector<Rec> full = input, simple = input;
    // 0x5a is the marker that ByKeyStable expects as its context; the two must be changed
    // together.
    sort_items_stable(n, ByKeyStable, full.data(), sizeof(Rec), reinterpret_cast<void*>(0x5a));
    sort_items_stable_simple(n, ByKey, simple.data(), sizeof(Rec));
    // Tags alone are enough here: each tag belongs to one input record, so equal tag sequences
    // mean the same records in the same places, ties included.
    EXPECT_EQ(Tags(full), Tags(peer));
    EXPECT_EQ(Tags(simple), Tags(peer));
  }
}

TEST(ItemSortsDeathTest, StableSortWithoutCompareEndsTheProcess) {
  Rec items[2] = {};
  // EXPECT_DEATH runs its block in a child process, so the stop leaves this process and items
  // intact for the second check.
  EXPECT_DEATH(
      {
        memtest::StopsAreVisible();
        sort_items_stable(2, nullptr, items, sizeof(Rec), nullptr);
      },
      "");
  EXPECT_DEATH(
      {
        memtest::StopsAreVisible();
        sort_items_stable_simple(2, nullptr, items, sizeof(Rec));
      },
      "");
}

// The two values arrive in the pointer arguments themselves and are not addresses to follow, so
// they are compared as unsigned 64-bit numbers. The context must point at a bool. Negating is
// harmless because r is -1, 0 or 1: for 3 and 8 in descending order r is -1, the result is 1, and
// 8 goes first.
int32_t ValueOrder(const void* a, const void* b, void* descending) {
  uint64_t x = (uint64_t)(uintptr_t)a, y = (uint64_t)(uintptr_t)b;
  int32_t r = (x > y) - (x < y);
  return *static_cast<bool*>(descending) ? -r : r;
}

TEST(ValueSorts, EightByteValuesAndDoubles) {
  std::mt19937 rng(29);
  for (int32_t n : kSizes) {
    SCOPED_TRACE(n);
    std::vector<uint64_t> values(n);
    for (uint64_t& x : values) x = ((uint64_t)rng() << 32) | rng();
    std::vector<uint64_t> peer = values;
    // Has to be a bool and outlive the sort, because ValueOrder reads it through the context
    // pointer at each comparison.
    bool descending = true;
    sort_values_with_context(n, ValueOrder, &descending, values.data());
    std::sort(peer.begin(), peer.end(), std::greater<uint64_t>());
    EXPECT_EQ(values, peer);

    std::vector<double> d(n);
    // Dividing by 7 gives fractions of both signs and never a NaN, so std::sort is well defined as
    // the peer for this part.
    for (double& x : d) x = (double)(int32_t)rng() / 7.0;
    std::vector<double> dpeer = d;
    sort_doubles(n, d.data());
    std::sort(dpeer.begin(), dpeer.end());
    EXPECT_EQ(d, dpeer);
  }
  // Departure from std::sort, where NaNs make the order undefined: they go
  // last, and the rest is sorted.
  std::vector<double> d = {3, NAN, -1, 2, NAN, 0};
  sort_doubles(6, d.data());
  EXPECT_EQ(std::vector<double>(d.begin(), d.begin() + 4), (std::vector<double>{-1, 0, 2, 3}));
  // The NaNs need a check of their own: a NaN is unequal even to itself, so comparing all six
  // values as vectors would fail on a correct result.
  EXPECT_TRUE(isnan(d[4]) && isnan(d[5]));
}

// Points on a coarse grid, each coordinate moved by less than half the
// tolerance: the order is the grid's lexicographic order.
TEST(ValueSorts, PointsWithinToleranceSortByTheirGridCell) {
  std::mt19937 rng(31);
  const double tolerance = 1e-3;
  const int32_t n = 200;
  std::vector<double> points(3 * n);
  // The shift lies between -0.00045 and just under 0.00045. Two coordinates of one cell therefore
  // differ by less than the tolerance of 0.001, while those of neighbouring cells differ by more
  // than 0.99, so the tolerance never has to decide a close case.
  for (double& c : points) c = (double)(rng() % 4) + ((double)(rng() % 1000) / 1000 - 0.5) * 1e-3 * 0.9;
  // Rounding removes the shift and recovers the grid cell, for example 1.9996 becomes 2. Vectors
  // compare element by element, so cells are ordered by x, then y, then z.
  auto cell = [](const double* p) { return std::vector<long long>{llround(p[0]), llround(p[1]), llround(p[2])}; };
  std::vector<double*> out(n);
  std::vector<double> before = points;
  sort_points_tol(n, points.data(), out.data(), tolerance);
  EXPECT_EQ(points, before);  // with out the points stay
  std::vector<double*> sorted_out = out;
  std::sort(sorted_out.begin(), sorted_out.end());
  // In address order the output must name the start of each point once, three doubles apart. That
  // shows out is a permutation of pointers into points.
  for (int32_t i = 0; i < n; i++) EXPECT_EQ(sorted_out[i], points.data() + 3 * i);
  // Not a strict comparison: 200 points share 4 * 4 * 4 = 64 cells, so neighbours in the same cell
  // are certain to occur.
  for (int32_t i = 1; i < n; i++) EXPECT_LE(cell(out[i - 1]), cell(out[i])) << i;

  // Without an output array the points themselves are moved, so this call comes after the checks
  // that need them in their first order.
  sort_points_tol(n, points.data(), nullptr, tolerance);
  for (int32_t i = 1; i < n; i++) EXPECT_LE(cell(&points[3 * (i - 1)]), cell(&points[3 * i])) << i;
  // Both sides are sorted as plain lists of 600 coordinates, so that the in-place move is checked
  // to have kept the same values whatever the order.
  std::vector<double> a = points, b = before;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
}

int32_t StringOrder(const void* a, const void* b) {
  return strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

TEST(PointerSorts, PermutationTellsEachPointersOldIndex) {
  std::mt19937 rng(37);
  for (int32_t n : kSizes) {
    SCOPED_TRACE(n);
    std::vector<std::string> words(n);
    // Words are compared as text, so "10" comes before "9". With 50 possible words the larger
    // sizes have repeats.
    for (std::string& w : words) w = std::to_string(rng() % 50);
    std::vector<void*> pointers;
    // These pointers lead into the strings' own buffers, so words must not be changed or resized
    // while they are in use; peer below is a separate copy.
    for (std::string& w : words) pointers.push_back(w.data());
    std::vector<void*> old = pointers;
    std::vector<int32_t> permutation(n, -1);
    sort_ptrs_with_permutation(n, StringOrder, pointers.data(), permutation.data());
    std::vector<std::string> peer = words;
    std::sort(peer.begin(), peer.end());
    for (int32_t k = 0; k < n; k++) {
      EXPECT_EQ(static_cast<char*>(pointers[k]), peer[k]);
      // Fixes the direction of the permutation: entry k is the old index of the pointer now at k.
      // Old order c, a, b sorts to a, b, c with permutation 1, 2, 0; the inverse would be 2, 0, 1.
      EXPECT_EQ(pointers[k], old[permutation[k]]);
    }
    // Sorted, the permutation must be 0 .. n - 1, so no old index is missing or used twice. This
    // destroys its order, so it follows the check above.
    std::sort(permutation.begin(), permutation.end());
    for (int32_t k = 0; k < n; k++) EXPECT_EQ(permutation[k], k);
    // Reorders old, which the check against the permutation needs in its first order, so this call
    // has to stay last.
    sort_ptrs_with_permutation(n, StringOrder, old.data(), nullptr);  // no permutation wanted
  }
}

// Held in a global because the accessor receives an index and no context through which a vector
// could be passed.
std::vector<void*> g_indexed;
// Returns the address of the slot, not its content, so that the sort can write through it. The
// address holds only until the vector grows, so the test fills g_indexed completely before it
// sorts.
void** IndexedSlot(int32_t index) { return &g_indexed[index]; }
int32_t ByPointedKey(const void* a, const void* b) { return ByKey(a, b); }

// The indexed quick sort: sorted keys, and runs below 10 are insertion
// sorted, hence stable (checked against std::stable_sort there).
TEST(PointerSorts, QuickSortIndexedThroughAnAccessor) {
  std::mt19937 rng(41);
  for (int32_t n : {0, 1, 5, 9, 10, 11, 1000}) {
    SCOPED_TRACE(n);
    std::vector<Rec> recs = Records(rng, n, 6);
    g_indexed.clear();
    for (Rec& r : recs) g_indexed.push_back(&r);
    std::vector<void*> peer = g_indexed;
    quick_sort_indexed(n, ByPointedKey, IndexedSlot);
    auto less = [](void* a, void* b) { return ByKey(a, b) < 0; };
    // Up to 9 elements the whole run is insertion sorted and the result must match exactly, ties
    // included. From 10 on, only the order of the keys and the set of pointers are checked.
    if (n <= 9) {
      std::stable_sort(peer.begin(), peer.end(), less);
      EXPECT_EQ(g_indexed, peer);
    } else {
      EXPECT_TRUE(std::is_sorted(g_indexed.begin(), g_indexed.end(), less));
      std::vector<void*> a = g_indexed;
      std::sort(a.begin(), a.end());
      std::sort(peer.begin(), peer.end());
      EXPECT_EQ(a, peer);
    }
  }
}

// A harray-shaped chunk list over small chunks: chunk c holds elements
// c * per .. c * per + per - 1, the last chunk fewer. Small chunks reach
// the multi-chunk paths without megabytes of data.
template <typename T>
char** ChunkList(const std::vector<T>& all, int32_t per) {
  char** list = static_cast<char**>(xar_alloc_global(0, 8, 2));
  // The test at == 0 lets an empty input through once, giving a list with one chunk of no items.
  // With 333 items and per = 7 there are 47 full chunks and a last one of 4.
  for (size_t at = 0; at < all.size() || at == 0; at += per) {
    int32_t n = (int32_t)std::min<size_t>(per, all.size() - at);
    char* chunk = static_cast<char*>(xar_alloc_global(n, sizeof(T), 4));
    if (n > 0) memcpy(chunk, &all[at], (size_t)n * sizeof(T));
    // The list stores the chunk's pointer and from here on is what keeps it reachable;
    // FreeChunkList releases both.
    xar_append(&list, 1, &chunk);
    if (all.empty()) break;
  }
  return list;
}
template <typename T>
std::vector<T> Flatten(char** list) {
  std::vector<T> out;
  for (int32_t c = 0; c < xar_count(&list); c++) {
    // A local copy of the chunk pointer, because xar_count takes the address of a pointer. Reading
    // each chunk's own count lets lists with uneven chunks be flattened as well.
    T* items = reinterpret_cast<T*>(list[c]);
    out.insert(out.end(), items, items + xar_count(&items));
  }
  return out;
}
void FreeChunkList(char** list) {
  // The chunks go before the list that holds their pointers. The list is passed by value, so the
  // caller's pointer is stale afterwards and must be assigned again before it is used.
  for (int32_t c = 0; c < xar_count(&list); c++) xar_free(&list[c]);
  xar_free(&list);
}

TEST(HarraySorts, PointersAndItemsAcrossChunks) {
  std::mt19937 rng(43);
  for (int32_t per : {7, 64, 1000}) {  // many chunks, a few, one
    SCOPED_TRACE(per);
    std::vector<Rec> recs = Records(rng, 333, 50);
    std::vector<void*> ptrs;
    for (Rec& r : recs) ptrs.push_back(&r);
    char** list = ChunkList(ptrs, per);
    har_sort_ptrs(&list, ByPointedKey);
    std::vector<void*> sorted = Flatten<void*>(list);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](void* a, void* b) { return ByKey(a, b) < 0; }));
    // Sorting both sides by address shows that the same pointers are still there; the order by key
    // was checked just before, while it still existed.
    std::sort(sorted.begin(), sorted.end());
    std::sort(ptrs.begin(), ptrs.end());
    EXPECT_EQ(sorted, ptrs);
    FreeChunkList(list);

    list = ChunkList(recs, per);
    har_sort_items(&list, ByKey, sizeof(Rec));
    std::vector<Rec> items = Flatten<Rec>(list);
    std::vector<Rec> peer = recs;
    std::sort(peer.begin(), peer.end(), [](const Rec& a, const Rec& b) { return a.key < b.key; });
    EXPECT_EQ(Keys(items), Keys(peer));
    for (const Rec& r : items) EXPECT_TRUE(SameRecord(r, recs[r.tag]));
    FreeChunkList(list);
  }
}

TEST(HarraySorts, RealHarrayOfLargeItems) {
  // 20,000-byte items: 204 to a chunk, so 500 items fill three chunks.
  struct Big {
    int32_t key;
    char body[19996];
  };
  std::mt19937 rng(47);
  char** h = static_cast<char**>(har_alloc_global(sizeof(Big), 8));
  const int32_t n = 500;
  har_resize(&h, n);
  // 500 items fill 204 + 204 + 92. Stopping here if the count differs keeps the test from passing
  // without crossing chunk borders.
  ASSERT_EQ(xar_count(&h), 3);
  std::vector<int32_t> keys(n);
  for (int32_t i = 0; i < n; i++) {
    int32_t c, s;
    Big* b = static_cast<Big*>(har_access(&h, i, &c, &s));
    b->key = keys[i] = (int32_t)(rng() % 1000);
    // Ties the body to the key by its low byte, so key 300 fills with 44. The checks after the
    // sort read the first and last byte to see that the item moved together with its key.
    memset(b->body, b->key & 0xff, sizeof b->body);
  }
  har_sort_items(
      &h,
      [](const void* a, const void* b) {
        int32_t x = static_cast<const Big*>(a)->key, y = static_cast<const Big*>(b)->key;
        return (x > y) - (x < y);
      },
      sizeof(Big));
  std::sort(keys.begin(), keys.end());
  for (int32_t i = 0; i < n; i++) {
    int32_t c, s;
    const Big* b = static_cast<const Big*>(har_access(&h, i, &c, &s));
    ASSERT_EQ(b->key, keys[i]) << i;
    // The cast to char gives both sides the same sign: where char is signed, a low byte of 200 is
    // stored as -56 and would not equal the int 200.
    ASSERT_EQ(b->body[0], (char)(b->key & 0xff));
    ASSERT_EQ(b->body[sizeof b->body - 1], (char)(b->key & 0xff));
  }
  har_free(&h);
}

TEST(HarraySorts, MisshapenChunkListsAreLeftAlone) {
  // A short chunk before the last breaks the index mapping: nothing moves.
  std::vector<int32_t> a = {5, 4, 3}, b = {2, 1, 0, 9};
  char** list = ChunkList(a, 3);
  // The chunks hold 3, 4 and 1 items, so the first is the short one. The single item of the third
  // chunk is left as allocated and is the final 0 in the expected list.
  char* second = static_cast<char*>(xar_alloc_global(4, 4, 4));
  memcpy(second, b.data(), 16);
  xar_append(&list, 1, &second);
  char* third = static_cast<char*>(xar_alloc_global(1, 4, 4));
  xar_append(&list, 1, &third);
  har_sort_items(
      &list, [](const void* x, const void* y) { return compare_int_ptr(x, y); }, 4);
  EXPECT_EQ(Flatten<int32_t>(list), (std::vector<int32_t>{5, 4, 3, 2, 1, 0, 9, 0}));
  har_sort_items(&list, compare_int_ptr, 8);  // wrong item size: refused too
  EXPECT_EQ(Flatten<int32_t>(list), (std::vector<int32_t>{5, 4, 3, 2, 1, 0, 9, 0}));
  FreeChunkList(list);
}

TEST(OrderArray, PermutesIntoThePointerOrder) {
  char items[] = {'a', 'b', 'c'};
  // Pointer k names the item that belongs in slot k: c, a, b, hence "cab". Afterwards each pointer
  // names its own slot, so the array no longer describes the permutation.
  void* pointers[] = {&items[2], &items[0], &items[1]};
  ORDER_ARRAY(3, items, pointers, 1);
  EXPECT_EQ(std::string(items, 3), "cab");
  for (int i = 0; i < 3; i++) EXPECT_EQ(pointers[i], &items[i]);

  // Random permutations of large items (over the 512-byte stack buffer) and
  // small ones, against a copy made through the pointers beforehand.
  std::mt19937 rng(53);
  for (int32_t size : {4, 600}) {
    for (int32_t n : {1, 2, 50}) {
      std::vector<char> data((size_t)n * size);
      for (char& c : data) c = (char)rng();
      std::vector<int32_t> order(n);
      std::iota(order.begin(), order.end(), 0);
      std::shuffle(order.begin(), order.end(), rng);
      std::vector<void*> ptrs(n);
      std::vector<char> peer;
      for (int32_t k = 0; k < n; k++) {
        ptrs[k] = &data[(size_t)order[k] * size];
        // The expected bytes are gathered before the call, because ORDER_ARRAY overwrites both the
        // data and the pointers.
        peer.insert(peer.end(), data.begin() + (size_t)order[k] * size, data.begin() + (size_t)(order[k] + 1) * size);
      }
      ORDER_ARRAY(n, data.data(), ptrs.data(), size);
      EXPECT_EQ(data, peer) << size << " " << n;
    }
  }
}

TEST(OrderArray, BadInputAndPointersAreReportedAndNeverFollowed) {
  ConsoleCapture console;
  int32_t items[3] = {10, 20, 30};
  void* pointers[3] = {&items[1], &items[0], &items[2]};
  // A negative count and a zero item size are both refused with a message before anything moves.
  ORDER_ARRAY(-1, items, pointers, 4);
  ORDER_ARRAY(3, items, pointers, 0);
  EXPECT_EQ(console.Take(), "ORDER_ARRAY:  invalid input\nORDER_ARRAY:  invalid input\n");
  EXPECT_EQ(items[0], 10);

  // Outside the items, misaligned, and a repeated pointer: each is reported
  // and closes its cycle, so no item is read from outside the array.
  int32_t outside = 99;
  // An address outside the array, one that is a byte off an item's start, and a valid one. The
  // value 99 must not turn up among the items afterwards.
  void* bad[3] = {&outside, reinterpret_cast<char*>(&items[2]) + 1, &items[0]};
  ORDER_ARRAY(3, items, bad, 4);
  std::string out = console.Take();
  EXPECT_NE(out.find("ORDER_ARRAY:  invalid data\n"), std::string::npos);
  std::vector<int32_t> after(items, items + 3);
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, (std::vector<int32_t>{10, 20, 30}));  // nothing lost, nothing foreign
  // Bad entries are reset like good ones: after the call pointer i names slot i.
  for (int i = 0; i < 3; i++) EXPECT_EQ(bad[i], &items[i]);

  // Item 1 is asked for twice and item 2 not at all. Following both requests would double one item
  // and lose another, so the repeat is reported.
  void* repeated[3] = {&items[1], &items[1], &items[0]};
  ORDER_ARRAY(3, items, repeated, 4);
  EXPECT_NE(console.Take().find("invalid data"), std::string::npos);
}

// Item sizes that take each kind of copy, and pointers at every byte
// around two items: only the address of an item is followed. The first
// pointer sends item 1 to slot 0; the second, at offset o from the items,
// closes the cycle quietly only when it is item 0's address. Item 1's own
// address is a repeat, so nothing moves; any other address is reported and
// the saved item 0 closes the cycle all the same.
TEST(OrderArray, EveryItemSizeAndOnlyItemAddressesFollowed) {
  std::mt19937 rng(59);
  for (int32_t size : {1, 3, 8, 12, 16, 20, 24, 32, 40}) {
    const int32_t n = 50;
    std::vector<char> data((size_t)n * size);
    for (char& c : data) c = (char)rng();
    std::vector<int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<void*> ptrs(n);
    std::vector<char> peer;
    for (int32_t k = 0; k < n; k++) {
      ptrs[k] = &data[(size_t)order[k] * size];
      peer.insert(peer.end(), data.begin() + (size_t)order[k] * size, data.begin() + (size_t)(order[k] + 1) * size);
    }
    ORDER_ARRAY(n, data.data(), ptrs.data(), size);
    EXPECT_EQ(data, peer) << size;
  }

  ConsoleCapture console;
  // size is 64 bits wide so that the shift by 33 below does not overflow.
  for (int64_t size : {1, 3, 4, 12, 20, 24, 600}) {
    std::vector<int64_t> offsets;
    // Goes from before the first item to past the second, byte by byte up to size 24. For 600 the
    // step is 149, from -1201 through -9, 140, 587 and 736, which misses both 0 and 600; the next
    // loop adds them.
    for (int64_t o = -2 * size - 1; o <= 3 * size + 1; o += size <= 24 ? 1 : size / 4 - 1) offsets.push_back(o);
    // An offset of size << 33 is item index 2^33, whose low 32 bits are 0. Cut down to 32 bits it
    // would pass for item 0, so these cases require the full width of the offset to be tested.
    for (int64_t o : {(int64_t)0, size, size << 33, (size << 33) + 4, (int64_t)1 << 40}) offsets.push_back(o);
    for (int64_t o : offsets) {
      SCOPED_TRACE(testing::Message() << size << " " << o);
      std::vector<char> items(2 * (size_t)size);
      memset(items.data(), 'a', (size_t)size);
      memset(items.data() + size, 'b', (size_t)size);
      // The address is computed as an integer, since pointer arithmetic this far outside the array
      // would be undefined. It is handed over as a value that must not be read through.
      void* pointers[2] = {items.data() + size, reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(items.data()) + o)};
      ORDER_ARRAY(2, items.data(), pointers, (int32_t)size);
      EXPECT_EQ(console.Take().empty(), o == 0);
      // For size 3 the items start as aaabbb. Offset 3 repeats item 1 and leaves aaabbb; any other
      // offset ends as bbbaaa, silently for offset 0 and with a report otherwise.
      std::string expected =
          o == size ? std::string(size, 'a') + std::string(size, 'b') : std::string(size, 'b') + std::string(size, 'a');
      EXPECT_EQ(std::string(items.begin(), items.end()), expected);
      EXPECT_EQ(pointers[0], items.data());
      EXPECT_EQ(pointers[1], items.data() + size);
    }
  }
}

TEST(ArrayRotate, MatchesStdRotate) {
  int32_t v[] = {1, 2, 3, 4, 5};
  // Rotates to the left: the item at index 2 becomes the first, and the return value 1 means
  // success.
  EXPECT_EQ(array_rotate(v, 4, 2, 5), 1);
  EXPECT_EQ(std::vector<int32_t>(v, v + 5), (std::vector<int32_t>{3, 4, 5, 1, 2}));
  struct Case {
    int32_t k, n, result;
  } refusals[] = {{-1, 5, 0}, {5, 5, 0}, {6, 5, 0}, {0, 0, 0}, {0, 5, 1}};
  for (const Case& c : refusals) EXPECT_EQ(array_rotate(v, 4, c.k, c.n), c.result) << c.k;
  EXPECT_EQ(array_rotate(nullptr, 4, 1, 5), 0);
  EXPECT_EQ(std::vector<int32_t>(v, v + 5), (std::vector<int32_t>{3, 4, 5, 1, 2}));
  // Over the 400-byte stack buffer the copy comes from the memory manager.
  std::mt19937 rng(57);
  for (int32_t n : {3, 100, 1000}) {
    std::vector<int32_t> a(n), peer;
    for (int32_t& x : a) x = (int32_t)rng();  // every byte counts
    peer = a;
    // Splits the array into parts of 132 and 268 bytes for n = 100, both within the stack buffer,
    // and of 1332 and 2668 bytes for n = 1000, both beyond it.
    int32_t k = n / 3;
    EXPECT_EQ(array_rotate(a.data(), 4, k, n), 1);
    std::rotate(peer.begin(), peer.begin() + k, peer.end());
    EXPECT_EQ(a, peer) << n;
  }
}

// The caller owns the result and releases it with xar_free. The copy is skipped for an empty
// vector, whose data() may be null.
int32_t* IntSet(const std::vector<int32_t>& values) {
  int32_t* a = static_cast<int32_t*>(xar_alloc_global((int32_t)values.size(), 4, 4));
  if (!values.empty()) memcpy(a, values.data(), values.size() * 4);
  return a;
}
std::vector<int32_t> IntSetContents(int32_t* a) { return std::vector<int32_t>(a, a + xar_count(&a)); }

TEST(UniqueSorts, IntsMatchSortAndUnique) {
  struct Case {
    std::vector<int32_t> in;
    std::vector<int32_t> unique;  // xar_sort_unique_ints (drops -1)
    int32_t removed;              // xar_sort_unique_ints_count
  } cases[] = {
      {{5, -1, 5, 2}, {2, 5}, 1},
      {{3, 1, 3, 2, 1}, {1, 2, 3}, 2},
      {{}, {}, 0},
      {{1, 2, 3}, {1, 2, 3}, 0},
      {{-1, -1}, {}, 1},
      {{7, 7, 7}, {7}, 2},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> peer = c.in;
    std::sort(peer.begin(), peer.end());
    // The peer keeps -1, unlike c.unique: for 5, -1, 5, 2 it is -1, 2, 5, while
    // xar_sort_unique_ints must leave 2, 5.
    peer.erase(std::unique(peer.begin(), peer.end()), peer.end());

    int32_t* a = IntSet(c.in);
    EXPECT_EQ(xar_sort_unique_ints(&a), (int32_t)c.unique.size());
    EXPECT_EQ(IntSetContents(a), c.unique);
    xar_free(&a);

    // A fresh copy for each sort, because each one reorders and shortens the array it is given.
    a = IntSet(c.in);
    EXPECT_EQ(xar_sort_unique_ints_insertion(&a), (int32_t)peer.size());
    EXPECT_EQ(IntSetContents(a), peer);
    xar_free(&a);

    a = IntSet(c.in);
    // This form returns how many items were removed, where the two above return how many are left.
    // For -1, -1 that is 1, with one -1 staying.
    EXPECT_EQ(xar_sort_unique_ints_count(&a), c.removed);
    EXPECT_EQ(IntSetContents(a), peer);
    xar_free(&a);
  }
  std::mt19937 rng(59);
  std::vector<int32_t> big(400);
  // Values from -50 to 49. With 100 possible values among 400 items, at least 300 must be removed.
  for (int32_t& x : big) x = (int32_t)(rng() % 100) - 50;
  std::vector<int32_t> peer = big;
  std::sort(peer.begin(), peer.end());
  peer.erase(std::unique(peer.begin(), peer.end()), peer.end());
  int32_t* a = IntSet(big);
  EXPECT_EQ(xar_sort_unique_ints_count(&a), (int32_t)(big.size() - peer.size()));
  EXPECT_EQ(IntSetContents(a), peer);
  xar_free(&a);
}

// Looks at the first character alone, so x1 and x2 compare equal although they are different
// items.
int32_t ByFirstChar(const void* a, const void* b) {
  return *static_cast<const char*>(a) - *static_cast<const char*>(b);
}

// Repeated pointers go, even when other items that compare equal lie
// between the repeats; distinct items that merely compare equal stay.
TEST(UniqueSorts, RepeatedPointersGoDistinctEqualItemsStay) {
  char x1[] = "x1", x2[] = "x2", y[] = "y", z[] = "z";
  // Eight pointers to four distinct items. The repeats of x1 have x2 between them, so removing
  // equal neighbours after a sort by this compare might not find them all.
  void* in[] = {x1, y, x2, x1, z, x2, x1, y};
  void** set = static_cast<void**>(xar_alloc_global(8, 8, 4));
  memcpy(set, in, sizeof in);
  EXPECT_EQ(xar_sort_unique_ptrs(&set, ByFirstChar), 4);
  ASSERT_EQ(xar_count(&set), 4);
  // x1 and x2 tie, so either may come first; the first two are therefore compared as a set,
  // ordered by address.
  std::vector<void*> firsts(set, set + 2);
  std::sort(firsts.begin(), firsts.end());
  std::vector<void*> xs = {x1, x2};
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(firsts, xs);
  EXPECT_EQ(set[2], y);
  EXPECT_EQ(set[3], z);
  xar_free(&set);
}

}  // namespace
