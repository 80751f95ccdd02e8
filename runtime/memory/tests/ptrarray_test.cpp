// Pointer arrays, record arrays and the array utilities, checked against
// the standard library's algorithms where they coincide.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "runtime/memory/memmgr/memmgr.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/sets/double_tol.h"
#include "runtime/memory/xarray/xarray.h"
#include "tests/support/memory_test_support.h"

namespace {

using memtest::ConsoleCapture;

// The parameter is a local copy of the caller's pointer, so its address can go to xar_count
// without touching the caller's variable. A count of 0 gives equal bounds and an empty vector.
std::vector<int32_t> IntsOf(int32_t* a) { return std::vector<int32_t>(a, a + xar_count(&a)); }

int32_t* NewInts(const std::vector<int32_t>& values) {
  // Starts with no elements of 4 bytes each. The append takes the address of a because growing can
  // move the block, and an empty input skips it, so the data() of an empty vector is never passed.
  int32_t* a = static_cast<int32_t*>(xar_alloc_global(0, 4, 4));
  if (!values.empty()) xar_append(&a, (int32_t)values.size(), values.data());
  return a;
}

// An array of three owned strings.
char** Strings() {
  char** a = static_cast<char**>(xar_alloc_global(0, 8, 4));
  for (const char* s : {"one", "two", "three"}) {
    // Each string gets its own memmgr block with room for the terminator, 6 bytes for "three", so
    // the array functions and memmgr_freemem can release it separately from the array.
    char* item = static_cast<char*>(memmgr_getmem((uint32_t)strlen(s) + 1));
    strcpy(item, s);
    // What is appended is the 8-byte pointer itself, hence the address of item. From here on the
    // array holds the only reference to the string.
    xar_append(&a, 1, &item);
  }
  return a;
}

// Shared by CountRelease and ReleaseRecord. A test that checks it sets it to 0 first, so its
// expectations do not depend on which tests ran before.
int g_release_count = 0;
// Counts the call but frees nothing, so freeing the item block stays the job of the array function
// that calls it.
void CountRelease(void*) { g_release_count++; }

TEST(PointerArrays, FreeItemsKeepsAnEmptyCleanArray) {
  char** a = Strings();
  xar_free_items(&a);  // the leak check sees the strings go
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(xar_count(&a), 0);
  EXPECT_EQ(xar_check_clean_tail(&a), 0);
  xar_free(&a);

  a = Strings();
  // Dropping the first two of three strings moves "three" down to index 0.
  xar_remove_free_items(&a, 0, 2);
  ASSERT_EQ(xar_count(&a), 1);
  EXPECT_STREQ(a[0], "three");
  xar_free_with_items(&a);
  EXPECT_EQ(a, nullptr);
}

TEST(PointerArrays, PtrFreeWithoutReleaseLeavesTheItems) {
  char** a = Strings();
  // The item pointers are saved first because the next call sets a to null. Without a release
  // function the strings stay allocated, and the loop below has to free them.
  char* items[3] = {a[0], a[1], a[2]};
  xar_ptr_free(&a, nullptr);
  EXPECT_EQ(a, nullptr);
  EXPECT_STREQ(items[1], "two");  // still allocated
  for (char* item : items) memmgr_freemem(item);

  g_release_count = 0;
  a = Strings();
  // Calls the release function on each item but keeps the array and its items, which is why a[1]
  // can still be used afterwards. The count goes to 3 here, to 4 with the single item, and to 6 at
  // the end: the null slot a[1] is not released again.
  xar_ptr_free_offsprings(&a, CountRelease);
  EXPECT_EQ(g_release_count, 3);
  xar_ptr_free_item(reinterpret_cast<void**>(&a[1]), CountRelease);
  EXPECT_EQ(a[1], nullptr);
  EXPECT_EQ(g_release_count, 4);
  xar_ptr_free(&a, CountRelease);  // releases and frees the two left
  EXPECT_EQ(g_release_count, 6);
  xar_ptr_free(nullptr, CountRelease);  // reported, nothing happens
}

// The argument is not used. The block comes from memmgr_getmem so that xar_free_with_items can
// free it later.
void* MakeItem(void*) { return memmgr_getmem(16); }

TEST(PointerArrays, AllocOrResizeMakesAndReleasesItems) {
  g_release_count = 0;
  // Starting from a null pointer makes the first call create the array, with MakeItem filling each
  // of the 3 slots and no release taking place.
  void** a = nullptr;
  xar_ptr_alloc_or_resize(&a, 3, 2, MakeItem, CountRelease);
  ASSERT_EQ(xar_count(&a), 3);
  for (int i = 0; i < 3; i++) EXPECT_NE(a[i], nullptr);
  EXPECT_EQ(g_release_count, 0);
  // Shrinking releases and frees the dropped item, then empties the kept
  // ones of what they own.
  xar_ptr_alloc_or_resize(&a, 1, 2, MakeItem, CountRelease);
  EXPECT_EQ(xar_count(&a), 1);
  // Two calls for the items dropped when 3 shrinks to 1, and one for the item that is kept.
  EXPECT_EQ(g_release_count, 2 + 1);
  xar_free_with_items(&a);
  void** b = nullptr;
  xar_ptr_alloc_or_resize(&b, 2, 2, MakeItem, nullptr);
  xar_free_with_items(&b);
}

// Copies a terminated string into a new block that the caller owns. It serves both as the mapping
// function of the pointer arrays and as the name copy in CopyRecord.
void* Duplicate(void* item) {
  size_t n = strlen(static_cast<char*>(item)) + 1;
  void* copy = memmgr_getmem((uint32_t)n);
  memcpy(copy, item, n);
  return copy;
}

TEST(PointerArrays, MappedAndDeepCopies) {
  char** a = Strings();
  char** mapped = static_cast<char**>(xar_map_copy(a, Duplicate));
  char** deep = static_cast<char**>(xar_deep_copy(a, 8));
  for (int i = 0; i < 3; i++) {
    EXPECT_NE(mapped[i], a[i]);
    EXPECT_STREQ(mapped[i], a[i]);
    EXPECT_NE(deep[i], a[i]);
    // Four bytes cover "one" and "two" with their terminators and the first four letters of
    // "three".
    EXPECT_EQ(memcmp(deep[i], a[i], 4), 0);
  }
  void* values[2] = {a[0], a[2]};
  // The result points at the first appended element, not at the start of the array, so appended[1]
  // is the copy of a[2]. The three mapped items and the two new ones make 5.
  char** appended = static_cast<char**>(xar_append_mapped(&mapped, 2, values, Duplicate));
  EXPECT_STREQ(appended[1], "three");
  EXPECT_EQ(xar_count(&mapped), 5);
  // Concatenated with itself, the source moves along with the growth.
  ConsoleCapture console;
  // Returns the number of items added, 3. The copies follow the originals, so deep[5] comes from
  // deep[2], which holds "three".
  EXPECT_EQ(xar_concat_mapped(&deep, deep, Duplicate), 3);
  EXPECT_EQ(xar_count(&deep), 6);
  EXPECT_EQ(memcmp(deep[5], "thr", 3), 0);
  xar_free_with_items(&mapped);
  xar_free_with_items(&deep);
  xar_free_with_items(&a);
}

// Records inside the arrays own their name block. Those in the source table below point at string
// literals instead, so they must never reach ReleaseRecord.
struct Record {
  char* name;
  int32_t value;
};
// Frees only what the record owns, since the record itself lies inside the array's block. The name
// is nulled as well, because a record can stay in the array after its release.
void ReleaseRecord(void* r) {
  g_release_count++;
  memmgr_freemem_and_null(reinterpret_cast<void**>(&static_cast<Record*>(r)->name));
}
// Gives the target its own name block, as a plain byte copy would leave two records freeing the
// same one. The old name in the target is overwritten without being freed, so the target must not
// own one yet.
void CopyRecord(const void* from, void* to) {
  const Record* s = static_cast<const Record*>(from);
  Record* d = static_cast<Record*>(to);
  d->name = static_cast<char*>(Duplicate(s->name));
  d->value = s->value;
}

TEST(RecordArrays, CopyDeleteResizeAndFree) {
  g_release_count = 0;
  Record source[3] = {{const_cast<char*>("a"), 1}, {const_cast<char*>("b"), 2}, {const_cast<char*>("c"), 3}};
  Record* a = nullptr;
  ASSERT_NE(array_to_xar_str_copy(source, &a, 3, sizeof(Record), 2, ReleaseRecord, CopyRecord), nullptr);
  ASSERT_EQ(xar_count(&a), 3);
  EXPECT_STREQ(a[2].name, "c");
  Record* b = nullptr;
  xar_str_copy(&a, &b, ReleaseRecord, CopyRecord);
  ASSERT_EQ(xar_count(&b), 3);
  EXPECT_NE(b[0].name, a[0].name);
  EXPECT_EQ(b[1].value, 2);

  // A negative index must not wrap back into range: nothing happens.
  xar_str_delete(&b, -1, 1, ReleaseRecord);
  EXPECT_EQ(xar_count(&b), 3);
  // The refused delete must not have released a record either.
  EXPECT_EQ(g_release_count, 0);
  xar_str_delete(&b, 0, 2, ReleaseRecord);
  ASSERT_EQ(xar_count(&b), 1);
  EXPECT_STREQ(b[0].name, "c");
  EXPECT_EQ(g_release_count, 2);
  // Resizing releases every record; kept ones keep their bytes.
  xar_str_alloc_or_resize(&b, 2, sizeof(Record), 2, ReleaseRecord);
  // The two deleted records and the kept "c" make 3. The name of "c" is gone after this, while its
  // value 3 survives and the added record reads as zero.
  EXPECT_EQ(g_release_count, 3);
  EXPECT_EQ(b[0].value, 3);
  EXPECT_EQ(b[1].value, 0);
  xar_str_alloc_or_resize(&b, 5, 4, 2, ReleaseRecord);  // other size: left alone
  // The element size 4 does not match sizeof(Record), so the count stays 2 and does not become 5.
  EXPECT_EQ(xar_count(&b), 2);
  // Copying an array onto itself is refused with null, as releasing the target would destroy the
  // source.
  EXPECT_EQ(xar_str_copy(&a, &a, ReleaseRecord, CopyRecord), nullptr);
  // No release function is needed: the resize already freed the name of the first record, and the
  // second was never given one.
  xar_str_free(&b, nullptr);
  xar_str_free(&a, ReleaseRecord);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(array_to_xar_str_copy(nullptr, &a, 0, sizeof(Record), 2, nullptr, nullptr), nullptr);
  EXPECT_EQ(array_to_xar_str_copy(source, &a, -1, sizeof(Record), 2, nullptr, nullptr), nullptr);
}

TEST(RecordArrays, AllocOrCopyRespectsItsLimit) {
  // One byte more than the limit, so the request for STR_ALLOC_MAX + 1 is backed by real memory
  // and can only fail because of the limit.
  std::vector<char> source(STR_ALLOC_MAX + 1, 'x');
  void* copy = str_alloc_or_copy(source.data(), nullptr, STR_ALLOC_MAX);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(memcmp(copy, source.data(), STR_ALLOC_MAX), 0);
  EXPECT_EQ(str_alloc_or_copy(source.data(), nullptr, STR_ALLOC_MAX + 1), nullptr);
  EXPECT_EQ(str_alloc_or_copy(source.data(), nullptr, -1), nullptr);
  // A target equal to the source gives null, whereas a separate target is filled and returned, as
  // the next line shows.
  EXPECT_EQ(str_alloc_or_copy(copy, copy, 8), nullptr);
  EXPECT_EQ(str_alloc_or_copy(source.data(), copy, 4), copy);
  memmgr_freemem(copy);
}

TEST(ArrayUtilities, MoveItem) {
  struct Case {
    // The result is 0 on success and 92 for an index outside the array, which then stays as it
    // was. Moving 0 to 2 takes the item out and closes the gap, so {0, 1, 2} becomes {1, 2, 0}.
    // Equal indexes count as success.
    int32_t from, to, result;
    std::vector<int32_t> after;
  } cases[] = {
      {0, 2, 0, {1, 2, 0}}, {2, 0, 0, {2, 0, 1}}, {1, 1, 0, {0, 1, 2}}, {3, 0, 92, {0, 1, 2}}, {0, -1, 92, {0, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << "->" << c.to);
    int32_t* a = NewInts({0, 1, 2});
    EXPECT_EQ(xar_move_item(&a, c.from, c.to), c.result);
    EXPECT_EQ(IntsOf(a), c.after);
    xar_free(&a);
  }
}

// The element comes before the key, and the sign tells how the element relates to the key.
// Comparing instead of subtracting avoids overflow for values far apart.
int32_t KeyCompare(void*, const void* element, const void* key) {
  int32_t e = *static_cast<const int32_t*>(element), k = *static_cast<const int32_t*>(key);
  return e < k ? -1 : e > k ? 1 : 0;
}
int32_t IntCompare(const void* a, const void* b) {
  int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

TEST(ArrayUtilities, SortedSetsMatchStdSet) {
  std::mt19937 rng(99);
  int32_t* a = NewInts({});
  std::set<int32_t> peer;
  for (int i = 0; i < 500; i++) {
    // With 500 draws from 300 possible values, at least 200 inserts meet a value that is already
    // there. Those must return 0 and still report the index of the existing item.
    int32_t v = (int32_t)(rng() % 300);
    int32_t at = -1;
    int32_t inserted = xar_sorted_insert(&a, KeyCompare, &v, nullptr, 0, &at);
    bool fresh = peer.insert(v).second;
    EXPECT_EQ(inserted, fresh ? 1 : 0);
    EXPECT_EQ(at, (int32_t)std::distance(peer.begin(), peer.find(v)));
  }
  EXPECT_EQ(IntsOf(a), std::vector<int32_t>(peer.begin(), peer.end()));
  // A missing key gives its insert position: std::lower_bound.
  for (int32_t key : {-5, 0, 150, 151, 299, 400}) {
    int32_t at = -1;
    int32_t found = xar_sorted_find(&a, KeyCompare, &key, nullptr, &at);
    EXPECT_EQ(found, peer.count(key) ? 1 : 0);
    EXPECT_EQ(at, (int32_t)std::distance(peer.begin(), peer.lower_bound(key)));
  }
  // Subtraction: std::set_difference.
  std::vector<int32_t> remove;
  // Multiples of 7 from 0 to 294, in ascending order as std::set_difference requires. Values that
  // the array does not hold must simply be ignored.
  for (int32_t v = 0; v < 300; v += 7) remove.push_back(v);
  std::vector<int32_t> expected;
  std::set_difference(peer.begin(), peer.end(), remove.begin(), remove.end(), std::back_inserter(expected));
  int32_t* r = NewInts(remove);
  EXPECT_EQ(subtract_arrays(&a, r, KeyCompare), (int32_t)expected.size());
  EXPECT_EQ(IntsOf(a), expected);
  // Merge: a union that keeps one of each equal pair (std::set_union).
  std::vector<int32_t> merged;
  std::set_union(expected.begin(), expected.end(), remove.begin(), remove.end(), std::back_inserter(merged));
  EXPECT_EQ(xar_merge_into(&a, r, IntCompare), (int32_t)merged.size());
  EXPECT_EQ(IntsOf(a), merged);
  xar_free(&r);
  xar_free(&a);
}

TEST(ArrayUtilities, SortSwapReverseAgainstTheStandardLibrary) {
  std::mt19937 rng(5);
  std::vector<int32_t> values(777);
  for (int32_t& v : values) v = (int32_t)(rng() % 1000) - 500;
  int32_t* a = NewInts(values);
  EXPECT_EQ(xar_sort(&a, IntCompare), 777);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(IntsOf(a), values);
  xar_swap(a, 0, 776);
  std::swap(values[0], values[776]);
  xar_swap(a, 0, 777);  // out of range: reported, nothing swapped
  EXPECT_EQ(IntsOf(a), values);
  // The length is odd, so the middle element keeps its place. The function takes count and element
  // size as arguments, which lets it work on the plain array below too.
  EXPECT_EQ(arr_reverse(a, 777, 4), 1);
  std::reverse(values.begin(), values.end());
  EXPECT_EQ(IntsOf(a), values);
  int32_t five[] = {1, 2, 3, 4, 5};
  arr_reverse(five, 5, 4);
  EXPECT_EQ(std::vector<int32_t>(five, five + 5), (std::vector<int32_t>{5, 4, 3, 2, 1}));
  xar_free(&a);
}

TEST(ArrayUtilities, CopiesAndComparisons) {
  int32_t plain[] = {4, 5, 6};
  int32_t* a = nullptr;
  // EXPECT_EQ takes its arguments by reference, so a is compared with the value it has after the
  // call, not with the null it held before.
  EXPECT_EQ(array_to_xar_copy(plain, 3, 4, 2, &a), a);
  EXPECT_EQ(IntsOf(a), (std::vector<int32_t>{4, 5, 6}));
  int32_t* same = nullptr;
  xar_dup(&a, 4, 2, &same);
  EXPECT_EQ(xar_compare_bytes(a, same), 0);
  same[2] = 7;
  EXPECT_LT(xar_compare(
                a, same, [](const void* x, const void* y, void*) { return IntCompare(x, y); }, nullptr),
            0);
  // A wider element than the source's: only the source's bytes are read.
  int64_t* wide = nullptr;
  xar_dup(&a, 8, 2, &wide);
  ASSERT_EQ(xar_count(&wide), 3);
  // The 12 source bytes are copied as one run and not widened one by one: 4 and 5 both land in
  // wide[0], 6 in the first half of wide[1], and wide[2] stays zero.
  EXPECT_EQ(memcmp(wide, a, 12), 0);
  EXPECT_EQ(wide[2], 0);
  EXPECT_GT(xar_compare_bytes(wide, a), 0);  // element sizes differ first
  int32_t* longer = NewInts({4, 5, 6, 7});
  // The first three elements are equal, so the shorter array sorts first.
  EXPECT_LT(xar_compare_bytes(a, longer), 0);
  struct Pair {
    // A null pointer sorts before a non-null one, and two nulls or the same pointer twice compare
    // equal.
    const void *p, *q;
    int32_t result;
  } pairs[] = {{nullptr, nullptr, 0}, {nullptr, a, -1}, {a, nullptr, 1}, {a, a, 0}};
  for (const Pair& c : pairs) EXPECT_EQ(check_pointers(c.p, c.q), c.result);
  EXPECT_EQ(xar_compare(nullptr, a, nullptr, nullptr), -1);
  xar_free(&longer);
  xar_free(&wide);
  xar_free(&same);
  xar_free(&a);
}

TEST(ArrayUtilities, DoublesWithTolerance) {
  const double values[] = {1.0, 2.0, 3.0, 4.0};
  // A tolerance of 0 still accepts a difference of 1e-10, but not one of 0.01. When nothing
  // matches, index is the insert position: 2.01 belongs before 3.0 at 2, and 9.0 goes to the end
  // at 4.
  struct Case {
    double value, tolerance;
    int32_t found, index;
  } cases[] = {{2.0, 0, 1, 1},    {2.0000000001, 0, 1, 1}, {2.01, 0, 0, 2},
               {2.01, 0.1, 1, 1}, {0.5, 0, 0, 0},          {9.0, 0, 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    int32_t at = -1;
    EXPECT_EQ(find_double_tol(4, values, c.value, c.tolerance, &at), c.found);
    EXPECT_EQ(at, c.index);
  }
  double a = 1.0, b = 1.0 + 1e-10, c = 1.1;
  EXPECT_EQ(compare_doubles_1e9(&a, &b), 0);
  EXPECT_EQ(compare_doubles_1e9(&c, &a), 1);
  EXPECT_EQ(compare_doubles_1e9(&a, &c), -1);
}

TEST(ArrayUtilities, MemSetFillsInPiecesLikeMemset) {
  // The last 10 bytes lie beyond the filled range and keep 0x11, so comparing the whole buffers
  // also shows a write past the end.
  std::vector<unsigned char> buffer(200010, 0x11), peer(200010, 0x11);
  EXPECT_EQ(mem_set(buffer.data(), 200000, 0xAB), buffer.data() + 200000);
  memset(peer.data(), 0xAB, 200000);
  EXPECT_EQ(buffer, peer);
  // Zero and negative lengths return the start and write nothing. The fill value 0 differs from
  // the 0xAB already there, so a stray write would show.
  EXPECT_EQ(mem_set(buffer.data(), 0, 0), buffer.data());
  EXPECT_EQ(mem_set(buffer.data(), -5, 0), buffer.data());
  EXPECT_EQ(buffer, peer);
}

}  // namespace
