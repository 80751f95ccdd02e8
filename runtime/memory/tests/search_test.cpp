// Binary searches, the chunked and interval searches, checked against
// std::lower_bound / std::upper_bound / std::binary_search.
#include "runtime/memory/search/search.h"
#include "runtime/memory/xarray/merge_sorted.h"

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <vector>

#include "runtime/memory/sort/sort.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

// Yields -1, 0 or 1 without subtracting the values, which could overflow. For key 5 and item 20 it
// is 0 - 1 = -1.
int32_t IntOrder(const void* key, const void* item) {
  int32_t a = *static_cast<const int32_t*>(key), b = *static_cast<const int32_t*>(item);
  return (a > b) - (a < b);
}
// The data pointer carries a counter, which lets the test check how many compares a search makes.
int32_t IntOrderData(const void* key, const void* item, void* calls) {
  ++*static_cast<int32_t*>(calls);
  return IntOrder(key, item);
}
int32_t ContextOrder(void* key, const void* item) { return IntOrder(key, item); }

TEST(BinarySearch, ThreeItemTable) {
  const int32_t items[] = {10, 20, 30};
  // A missing key reports where it would be inserted: 25 goes before 30 at position 2, and 35 goes
  // after the last item at 3.
  struct Case {
    int32_t key, found, position;
  } cases[] = {{25, 0, 2}, {5, 0, 0}, {35, 0, 3}, {20, 1, 1}, {10, 1, 0}, {30, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // No search can return -7 as a position, so a search that fails to write its output is
    // noticed.
    int32_t position = -7;
    EXPECT_EQ(binary_search_array(3, IntOrder, 4, &c.key, items, &position), c.found);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(binary_search_array_index(3, IntOrder, 4, &c.key, items), c.found ? c.position : -1);
  }
  int32_t position = -7, key = 1;
  // An empty table still sets position to 0. The index forms return -1 for a count of zero or
  // less, and with a count of 0 even the table may be null.
  EXPECT_EQ(binary_search_array(0, IntOrder, 4, &key, items, &position), 0);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(binary_search_array_index(-3, IntOrder, 4, &key, items), -1);
  EXPECT_EQ(binary_search_ptrs_index(0, IntOrder, &key, nullptr), -1);
}

// Every form over random ascending tables with repeats, against the standard
// library: found iff std::binary_search; a missing key's position is
// lower_bound's; a found one lands on an equal item (any of the repeats).
TEST(BinarySearch, EveryFormAgreesWithLowerBound) {
  std::mt19937 rng(11);
  for (int32_t n : {1, 2, 3, 7, 8, 64, 301}) {
    std::vector<int32_t> v(n);
    // The values are even and lie between 0 and 4n - 2. Keys from -1 to 4n + 1 therefore hit
    // present items, the odd gaps between them and both outer sides.
    for (int32_t& x : v) x = (int32_t)(rng() % (2 * n)) * 2;  // even values, repeats
    std::sort(v.begin(), v.end());
    std::vector<void*> ptrs;
    // These pointers refer to the elements of v itself, so v must not be resized or reordered from
    // here on.
    for (int32_t& x : v) ptrs.push_back(&x);
    std::vector<uint64_t> wide(v.begin(), v.end());
    for (int32_t key = -1; key <= 4 * n + 1; key++) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " key=" << key);
      bool present = std::binary_search(v.begin(), v.end(), key);
      int32_t lower = (int32_t)(std::lower_bound(v.begin(), v.end(), key) - v.begin());
      int32_t pa = -1, pd = -1, pp = -1, calls = 0;
      ASSERT_EQ(binary_search_array(n, IntOrder, 4, &key, v.data(), &pa), present);
      ASSERT_EQ(binary_search_array_data(n, IntOrderData, 4, &key, v.data(), &pd, &calls), present);
      ASSERT_EQ(binary_search_ptrs(n, IntOrder, &key, ptrs.data(), &pp), present);
      // For n = 8 the limit is 32 - 28 + 1 = 5 compares, and for n = 301 it is 32 - 23 + 1 = 10.
      EXPECT_LE(calls, 32 - __builtin_clz((uint32_t)n) + 1);  // halving: log2(n) + 1 compares
      // With repeats each form may stop at a different equal item, so the value found is checked
      // and not its position. Only a missing key has one exact answer.
      for (int32_t p : {pa, pd, pp}) {
        if (present)
          EXPECT_EQ(v[p], key);
        else
          EXPECT_EQ(p, lower);
      }
      // The key -1 becomes the largest unsigned value in the 64-bit form, which the small table
      // values never reach, so it counts as missing there too.
      int32_t index_forms[] = {
          binary_search_array_index(n, IntOrder, 4, &key, v.data()),
          binary_search_ptrs_index(n, IntOrder, &key, ptrs.data()),
          binary_search_with_context(n, ContextOrder, &key, v.data(), 4),
          binary_search_int(n, v.data(), key),
          binary_search_u64(wide.data(), n, (uint64_t)(int64_t)key),
      };
      for (int32_t i : index_forms) {
        if (present)
          EXPECT_EQ(v[i], key);
        else
          EXPECT_EQ(i, -1);
      }
    }
  }
}

TEST(BinarySearch, NumericFormsUseFullRange) {
  // The distance between the two extremes does not fit in 32 bits, so a search that compared by
  // subtraction would go the wrong way here.
  const int32_t ints[] = {INT32_MIN, -1, 0, INT32_MAX};
  EXPECT_EQ(binary_search_int(4, ints, INT32_MIN), 0);
  EXPECT_EQ(binary_search_int(4, ints, INT32_MAX), 3);
  EXPECT_EQ(binary_search_int(4, ints, 1), -1);
  // Unsigned: values above 2^63 sort after the small ones.
  const uint64_t wide[] = {1, 1ull << 63, ~0ull};
  // Read as signed numbers, the last two values would be negative and the table no longer
  // ascending.
  EXPECT_EQ(binary_search_u64(wide, 3, ~0ull), 2);
  EXPECT_EQ(binary_search_u64(wide, 3, 1ull << 63), 1);
  EXPECT_EQ(binary_search_u64(wide, 3, 2), -1);
}

int32_t TextOrder(const void* a, const void* b) {
  return strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}
int32_t TextKey(void* key, const void* item) {
  return strcmp(static_cast<const char*>(key), static_cast<const char*>(item));
}

// sort_ptr_slots and binary_search_slots work as a pair: a sorted index over
// a pointer table that itself stays in place.
TEST(BinarySearch, SlotsFindTheIndexInTheUnsortedBase) {
  const char* words[] = {"pear", "apple", "fig", "kiwi", "date"};
  void* base[5];
  for (int i = 0; i < 5; i++) base[i] = const_cast<char*>(words[i]);
  void** slots[5];
  // Only the slots are put in order: apple, date, fig, kiwi, pear. The search walks them in that
  // order but returns the place in base, so "date" gives 4 although it is second in the slots.
  sort_ptr_slots(5, TextOrder, base, slots);
  for (int i = 0; i < 5; i++) {
    // TextKey takes a non-const key, and a separate copy also shows that the match is made on the
    // text and not on the address.
    char key[8];
    strcpy(key, words[i]);
    EXPECT_EQ(binary_search_slots(5, TextKey, key, base, slots), i) << words[i];
  }
  char missing[] = "grape";
  EXPECT_EQ(binary_search_slots(5, TextKey, missing, base, slots), -1);
  // A null base or null slots gives the same -1 as a missing key.
  EXPECT_EQ(binary_search_slots(5, TextKey, missing, nullptr, slots), -1);
  EXPECT_EQ(binary_search_slots(5, TextKey, missing, base, nullptr), -1);
}

// A chunk list over the given runs; freed by FreeChunks.
char** Chunks(const std::vector<std::vector<int32_t>>& runs) {
  char** list = static_cast<char**>(xar_alloc_global(0, 8, 2));
  for (const auto& run : runs) {
    // The chunk is created at its final count and then filled directly, so it knows its own
    // length. An empty run gives a chunk of count 0 and skips the memcpy.
    char* chunk = static_cast<char*>(xar_alloc_global((int32_t)run.size(), 4, 4));
    if (!run.empty()) memcpy(chunk, run.data(), run.size() * 4);
    xar_append(&list, 1, &chunk);
  }
  return list;
}
// The chunks go first because the list holds the pointers to them. The list is passed by value, so
// the caller's pointer is stale afterwards.
void FreeChunks(char** list) {
  for (int32_t i = 0; i < xar_count(&list); i++) xar_free(&list[i]);
  xar_free(&list);
}

// Found keys land on an equal item; missing keys report the insert position
// (lower_bound over the concatenation) together with its chunk and index in
// that chunk.
TEST(ChunkedSearch, AgreesWithLowerBoundOverTheConcatenation) {
  std::vector<std::vector<int32_t>> layouts[] = {
      {{10, 20, 30}},
      {{10, 20, 30}, {40, 50}, {60}},
      {{10, 20}, {}, {30, 40}, {}, {50, 60, 70}},
      {{10, 10, 20}, {20, 20, 30}, {30, 40}},
  };
  for (const auto& runs : layouts) {
    char** list = Chunks(runs);
    std::vector<int32_t> all;
    std::vector<int32_t> starts;
    for (const auto& run : runs) {
      // Holds the number of items before each chunk: for runs of 3, 2 and 1 items the starts are
      // 0, 3 and 5.
      starts.push_back((int32_t)all.size());
      all.insert(all.end(), run.begin(), run.end());
    }
    for (int32_t key = 5; key <= 75; key += 5) {
      SCOPED_TRACE(testing::Message() << "chunks=" << runs.size() << " key=" << key);
      int32_t index = -1, chunk = -1, in_chunk = -1;
      int32_t found = chunked_search(IntOrder, &key, list, 4, &index, &chunk, &in_chunk);
      EXPECT_EQ(found, std::binary_search(all.begin(), all.end(), key));
      if (found) {
        EXPECT_EQ(all[index], key);
        EXPECT_EQ(runs[chunk][in_chunk], key);
      } else {
        EXPECT_EQ(index, std::lower_bound(all.begin(), all.end(), key) - all.begin());
      }
      // Must hold for missing keys as well. In the second layout 45 belongs at 4, which is chunk 1
      // (start 3) plus 1. For a key between two chunks, such as 35, the end of one and the start
      // of the next both satisfy it.
      EXPECT_EQ(starts[chunk] + in_chunk, index);
    }
    FreeChunks(list);
  }
  int32_t key = 1, index = -1;
  // With a null list nothing is found and index is set to 0. The chunk and in-chunk outputs may be
  // null when they are not wanted.
  EXPECT_EQ(chunked_search(IntOrder, &key, nullptr, 4, &index, nullptr, nullptr), 0);
  EXPECT_EQ(index, 0);
}

TEST(ChunkedSearch, WrongItemSizeFindsNothingInsteadOfReadingPastTheChunks) {
  char** list = Chunks({{1, 2}, {3, 4}});
  // The chunks hold 4-byte items while the search is told 8. IntOrder would read this key as 4 on
  // a little-endian machine, a value that is in the list, so the miss comes from the size
  // mismatch.
  int64_t key = 4;
  int32_t index = -1;
  EXPECT_EQ(chunked_search(IntOrder, &key, list, 8, &index, nullptr, nullptr), 0);
  EXPECT_EQ(index, 0);
  FreeChunks(list);
}

TEST(IntervalSearch, EndsAndInteriorAgainstUpperBound) {
  const double v[] = {0, 1, 2, 3, 4};
  EXPECT_EQ(interval_search(5, v, 2.5), 2);
  EXPECT_EQ(interval_search(5, v, 4), 3);  // the last interval is closed
  // Above the last value the result is n - 1 = 4, and below the first it is -1, so callers can
  // tell both sides from a real interval.
  EXPECT_EQ(interval_search(5, v, 5), 4);
  EXPECT_EQ(interval_search(5, v, -1), -1);
  EXPECT_EQ(interval_search(0, v, 1), -1);
  // A single value has no interval after it, so the result is 0 and not n - 2, which would be -1.
  EXPECT_EQ(interval_search(1, v, 0), 0);
  std::mt19937 rng(5);
  std::vector<double> table(40);
  for (double& x : table) x = (double)(rng() % 60);  // with repeats
  std::sort(table.begin(), table.end());
  int32_t n = (int32_t)table.size();
  // Steps of 0.5 are exact in binary, so x meets the whole-number table values exactly as well as
  // the points between them, and it runs past both ends.
  for (double x = -1; x <= 61; x += 0.5) {
    // values[i] <= x < values[i + 1]: one before upper_bound; the last
    // value itself belongs to the last interval, n - 2.
    int32_t expected = x > table.back() ? n - 1
                       : x == table.back()
                           ? n - 2
                           : (int32_t)(std::upper_bound(table.begin(), table.end(), x) - table.begin()) - 1;
    // Among repeats the last one counts: in 3, 3, 5 the value 3 has its upper bound at 2, which
    // gives 1.
    EXPECT_EQ(interval_search(n, table.data(), x), expected) << x;
  }
}

}  // namespace
