// Host arrays: contiguous elements behind the host's header, and pointers
// that are not live arrays of this host refused.
#include <stdint.h>
#include <string.h>

#include <vector>

#include "emu/host/tests/host_fixture.h"

namespace {

using Alloc = int32_t (*)(int32_t, int32_t, int32_t, int32_t, void**);
using Add = int32_t (*)(int32_t, void**, int32_t, int32_t, const void*);
using SizeGet = int32_t (*)(int32_t, void*, int32_t*);
using Free = int32_t (*)(int32_t, void**);

// Exercises the host's array functions through pointers looked up by entry name, as a caller
// outside the host would. The tests cover inserting and growing, zeroed elements and whole
// records, and the refusal of bad pointers and numbers. They follow the host's own count of
// outstanding arrays next to the contents. Adding and freeing take the address of the caller's
// pointer, because the host may change it.
class Arrays : public HostTest {
 protected:
  std::vector<int32_t> contents(void* array) {
    // Starts at -1 so that a failed size query gives an empty vector rather than reading through a
    // bad pointer.
    int32_t n = -1;
    EXPECT_EQ(size_get(kApp, array, &n), 0);
    const int32_t* e = static_cast<const int32_t*>(array);
    return std::vector<int32_t>(e, e + (n < 0 ? 0 : n));
  }
  Alloc alloc = fn<Alloc>("ProArrayAlloc_v");
  Add add = fn<Add>("ProArrayObjectAdd_v");
  SizeGet size_get = fn<SizeGet>("ProArraySizeGet_v");
  Free free_array = fn<Free>("ProArrayFree_v");
};

TEST_F(Arrays, ObjectsGoWhereTheIndexSaysAndTheArrayMayMove) {
  void* array = nullptr;
  ASSERT_EQ(alloc(kApp, 0, sizeof(int32_t), 1, &array), 0);
  EXPECT_EQ(host.arrays_outstanding(), 1u);
  EXPECT_TRUE(contents(array).empty());
  // Index -1 appends. Any other index names the place the first new object takes, and later
  // elements move up.
  for (int32_t v : {10, 20, 30}) ASSERT_EQ(add(kApp, &array, -1, 1, &v), 0);
  const int32_t two[] = {1, 2};
  ASSERT_EQ(add(kApp, &array, 0, 2, two), 0);
  // Before this call the array holds 1, 2, 10, 20, 30, so index 3 puts the pair between 10 and 20.
  ASSERT_EQ(add(kApp, &array, 3, 2, two), 0);
  EXPECT_EQ(contents(array), (std::vector<int32_t>{1, 2, 10, 1, 2, 20, 30}));
  // Objects taken from the array itself, while it grows.
  ASSERT_EQ(add(kApp, &array, 7, 3, array), 0);
  // Index 7 equalled the size, which is allowed and appends. The source was the array's own start,
  // so 1, 2, 10 must arrive intact even if the storage moved.
  EXPECT_EQ(contents(array), (std::vector<int32_t>{1, 2, 10, 1, 2, 20, 30, 1, 2, 10}));
  EXPECT_EQ(free_array(kApp, &array), 0);
  // Freeing also clears the caller's pointer.
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(host.arrays_outstanding(), 0u);
}

TEST_F(Arrays, AllocatedElementsAreZeroedAndLargeRecordsKeepTheirBytes) {
  void* array = nullptr;
  // Starts with two elements, so the record appended below lands at index 2 and the size becomes
  // 3.
  ASSERT_EQ(alloc(kApp, 2, sizeof(ProFaminstance), 1, &array), 0);
  ProFaminstance record = {u"M10X40", nullptr, 3, 4};
  ASSERT_EQ(add(kApp, &array, -1, 1, &record), 0);
  const auto* e = static_cast<const ProFaminstance*>(array);
  EXPECT_EQ(e[0].name[0], 0);
  EXPECT_EQ(memcmp(&e[2], &record, sizeof record), 0);
  int32_t n = 0;
  EXPECT_EQ(size_get(kApp, array, &n), 0);
  EXPECT_EQ(n, 3);
  // Left allocated: the host frees what is outstanding when it goes.
}

TEST_F(Arrays, PointersThatAreNotLiveArraysAreRefused) {
  void* array = nullptr;
  ASSERT_EQ(alloc(kApp, 0, 8, 1, &array), 0);
  int64_t v = 5;
  char local[64] = {};
  void* foreign = local + 32;
  void* inside = static_cast<char*>(array) + 8;
  void* freed = nullptr;
  ASSERT_EQ(alloc(kApp, 0, 8, 1, &freed), 0);
  // Keeps the old address, since freeing sets the variable itself to null.
  void* stale = freed;
  ASSERT_EQ(free_array(kApp, &freed), 0);
  // A value no query here would give: still finding 42 after the loop shows that refused size
  // queries wrote nothing.
  int32_t n = 42;
  for (void* bad : {foreign, inside, stale, (void*)nullptr}) {
    // A fresh copy for each pointer, to show that a refused add or free leaves the caller's
    // pointer alone.
    void* slot = bad;
    EXPECT_EQ(size_get(kApp, bad, &n), zozhost::kHostBadInputs);
    EXPECT_EQ(add(kApp, &slot, -1, 1, &v), zozhost::kHostBadInputs);
    EXPECT_EQ(free_array(kApp, &slot), zozhost::kHostBadInputs);
    EXPECT_EQ(slot, bad);
  }
  EXPECT_EQ(n, 42);
  EXPECT_EQ(add(kApp, nullptr, -1, 1, &v), zozhost::kHostBadInputs);
  // Here the address of the pointer is bad, not the array it should lead to.
  EXPECT_EQ(free_array(kApp, reinterpret_cast<void**>(uintptr_t{0x5000})), zozhost::kHostBadInputs);
  // Bad indexes, counts and objects leave the array as it was.
  EXPECT_EQ(add(kApp, &array, 1, 1, &v), zozhost::kHostBadInputs);
  // Only -1 means append. On this empty array 0 is the one other valid index, so 1 is refused as
  // well.
  EXPECT_EQ(add(kApp, &array, -2, 1, &v), zozhost::kHostBadInputs);
  EXPECT_EQ(add(kApp, &array, -1, 0, &v), zozhost::kHostBadInputs);
  EXPECT_EQ(add(kApp, &array, -1, 1, nullptr), zozhost::kHostBadInputs);
  EXPECT_EQ(contents(array).size(), 0u);
  void* out = nullptr;
  // A negative count is refused, while a count of 0 is fine, as the first allocation of this test
  // shows.
  EXPECT_EQ(alloc(kApp, -1, 8, 1, &out), zozhost::kHostBadInputs);
  EXPECT_EQ(alloc(kApp, 0, 0, 1, &out), zozhost::kHostBadInputs);
  EXPECT_EQ(alloc(kApp, 0, 8, 0, &out), zozhost::kHostBadInputs);
  EXPECT_EQ(alloc(kApp, 0, 8, 1, nullptr), zozhost::kHostBadInputs);
  EXPECT_EQ(out, nullptr);
  // Only the first array still counts: the second was freed, and the refused allocations added
  // nothing.
  EXPECT_EQ(host.arrays_outstanding(), 1u);
  EXPECT_EQ(free_array(kApp, &array), 0);
}

}  // namespace
