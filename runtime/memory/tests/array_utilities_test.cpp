// The small array utilities: pointer sets, {key, value} tables, slices of
// huge arrays, string xarrays (aliasing and out of memory included), memory
// and compare operations, and the context data of a clump's tracker.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "runtime/memory/debugmem/debugmem.h"
#include "binding/startup/services/tk_services.h"
#include "runtime/memory/ptrarray/ptrarray.h"
#include "runtime/memory/tests/pool_test_support.h"
#include "runtime/memory/tests/report_capture.h"
#include "runtime/memory/xarray/xarray.h"

namespace {

using memtest::ReportCapture;
using memtest::Serious;

// Checks the array helpers mostly by building a small xarray, calling one helper and comparing a
// snapshot taken as a vector. The test bodies free what they build, and ownership is part of what
// they check: which calls copy a string, which take it over, and which free the items along with
// the array. Reports go into a capture whose Take hands over the text gathered since the last
// Take. The conversion test swaps a process-wide service table and must put the former one back
// before it ends.
void** PointerXar(std::vector<void*> items) {
  void** x = nullptr;
  xar_alloc_or_append(&x, (int32_t)items.size(), sizeof(void*), 1, items.data());
  return x;
}

std::vector<void*> Items(void** x) { return std::vector<void*>(x, x + xar_count(&x)); }

TEST(PointerSets, FindRemoveNullsAndAdjacentRepeats) {
  int a = 0, b = 0, c = 0;
  void* list[] = {&a, &b, nullptr, &c};
  EXPECT_EQ(ptr_array_find(list, &c, 4), 3);
  // Null is an ordinary value to search for. The count limits the search, so with 3 the entry at
  // index 3 is not found.
  EXPECT_EQ(ptr_array_find(list, nullptr, 4), 2);
  EXPECT_EQ(ptr_array_find(list, &c, 3), -1);
  EXPECT_EQ(ptr_array_find(nullptr, &c, 3), -1);
  EXPECT_EQ(ptr_array_contains(list, &b, 4), 1);
  EXPECT_EQ(ptr_array_contains(list, &b, 1), 0);

  void** x = PointerXar({&a, nullptr, &b, nullptr});
  // The result is the number of items left, not the number removed.
  EXPECT_EQ(xar_remove_nulls(&x), 2);
  EXPECT_EQ(Items(x), (std::vector<void*>{&a, &b}));
  xar_free(&x);
  x = PointerXar({&a, &a, &b, &a, &a, &a, &c, &c});
  // Only the first 5 are looked at; the nulls go everywhere.
  EXPECT_EQ(xar_remove_adjacent_dups(&x, 5), 6);
  // The first five, a a b a a, shrink to a b a; the untouched a c c follows. The two a's that now
  // meet at the seam stay, which gives 6 items.
  EXPECT_EQ(Items(x), (std::vector<void*>{&a, &b, &a, &a, &c, &c}));
  // A count past the array stops at its end.
  EXPECT_EQ(xar_remove_adjacent_dups(&x, 1000), 4);
  // This pass covers the whole array, so the pair at the seam and the two c's collapse. The a's on
  // either side of b are not adjacent and both remain.
  EXPECT_EQ(Items(x), (std::vector<void*>{&a, &b, &a, &c}));
  xar_free(&x);
  EXPECT_EQ(xar_remove_nulls(&x), 0);
}

TEST(PointerSets, NestedArraysFreedAndCopied) {
  // Each item is a block of its own, because the nested free releases the items one by one.
  auto block = [](int32_t v) {
    int32_t* p = static_cast<int32_t*>(memmgr_getmem(4));
    *p = v;
    return static_cast<void*>(p);
  };
  void** outer = PointerXar({PointerXar({block(1), block(2)}), nullptr, PointerXar({block(3)})});
  // The callback must return a fresh block: the source and its items are freed below while the
  // copy is still in use.
  void** copy = static_cast<void**>(xar_map_copy_nested(&outer, [](void* item) -> void* {
    int32_t* p = static_cast<int32_t*>(memmgr_getmem(4));
    *p = *static_cast<int32_t*>(item) * 10;
    return p;
  }));
  ASSERT_EQ(xar_count(&copy), 3);
  EXPECT_EQ(copy[1], nullptr);
  void** first = static_cast<void**>(copy[0]);
  ASSERT_EQ(xar_count(&first), 2);
  EXPECT_EQ(*static_cast<int32_t*>(first[1]), 20);
  EXPECT_NE(copy[0], outer[0]);
  xar_free_nested(&outer);
  EXPECT_EQ(outer, nullptr);
  // The callback captures nothing, so its counter has to be static. It is set to 0 separately,
  // since a static's initial value applies only once even if the test is repeated.
  static int freed;
  freed = 0;
  xar_free_nested_fn(&copy, [](void** item) {
    freed++;
    memmgr_freemem(*item);
  });
  // Two items from the first inner array and one from the third; the null inner array adds none.
  EXPECT_EQ(freed, 3);
  EXPECT_EQ(copy, nullptr);
}

TEST(KeyTables, LookupFunctionTableAndCopy) {
  int v0 = 0, v1 = 0, v2 = 0, v3 = 0, v5 = 0;
  // A null value marks the end, whatever its key. Key 4 occurs twice and the first entry wins; key
  // 8 stands behind the end and is not found.
  key_table_entry lookup[] = {{4, &v0}, {7, &v1}, {4, &v2}, {9, nullptr}, {8, &v3}};
  EXPECT_EQ(key_table_lookup(lookup, 4), &v0);
  EXPECT_EQ(key_table_lookup(lookup, 7), &v1);
  EXPECT_EQ(key_table_lookup(lookup, 8), nullptr);  // past the end entry
  EXPECT_EQ(key_table_lookup(nullptr, 4), nullptr);

  key_table_entry* copy = key_table_to_xarray(lookup);
  // The end entry is copied too: three entries with values plus {9, null} make 4.
  ASSERT_EQ(xar_count(&copy), 4);
  EXPECT_EQ(copy[3].key, 9);
  EXPECT_EQ(copy[3].value, nullptr);
  xar_free(&copy);
  EXPECT_EQ(key_table_to_xarray(nullptr), nullptr);

  // Keys 2 and 3 are swapped on purpose. An entry whose key equals its index is found directly and
  // without a report, as with 0 and 5.
  key_table_entry functions[] = {{0, &v0}, {1, &v1}, {3, &v3}, {2, &v2}, {4, &v3}, {5, &v5}, {-1, nullptr}};
  ReportCapture reports;
  EXPECT_EQ(get_func_from_functab(functions, 5), &v5);
  EXPECT_EQ(get_func_from_functab(functions, 0), &v0);
  EXPECT_EQ(reports.Take(), "");
  std::string misplaced = Serious("get_func_from_functab", "functable[key].key != key:  fix the fucntable.");
  // Index 2 holds key 3, so the mismatch is reported, and the search that follows still finds the
  // right entry.
  EXPECT_EQ(get_func_from_functab(functions, 2), &v2);
  EXPECT_EQ(reports.Take(), misplaced);
  // Keys at or past the end entry are never read as indexes: the table has
  // 7 entries, and a key of 1000 is searched for, not looked up.
  EXPECT_EQ(get_func_from_functab(functions, 6), nullptr);
  EXPECT_EQ(get_func_from_functab(functions, 1000), nullptr);
  EXPECT_EQ(get_func_from_functab(functions, -7), nullptr);
  // One report for each of the three misses. Key 6 is the index of the end entry itself, whose key
  // is -1.
  EXPECT_EQ(reports.Take(), misplaced + misplaced + misplaced);
}

TEST(HarraySlice, CopiesAcrossChunksAndRefusesSlicesOutside) {
  // Elements of 65,000 bytes: 63 per chunk.
  const int32_t size = 65000;
  const int32_t per_chunk = xar_max_count(size);
  ASSERT_EQ(per_chunk, 63);
  char** h = static_cast<char**>(har_alloc_global(size, 4));
  std::vector<char> element(size);
  for (int32_t i = 0; i < 100; i++) {
    // Each element is filled with its own index. 0 to 99 fits a char whether it is signed or not.
    memset(element.data(), i, size);
    har_extend(&h, 1, element.data());
  }
  ASSERT_EQ(har_count(&h), 100);
  // Takes elements 50 to 69. With 63 per chunk, 13 come from the first chunk and 7 from the
  // second. The 3 is the new array's step and not a stride, as the consecutive values below show.
  char* slice = static_cast<char*>(har_slice_to_xarray(&h, 50, 20, 3));
  ASSERT_NE(slice, nullptr);
  EXPECT_EQ(xar_count(&slice), 20);
  for (int32_t k = 0; k < 20; k++) {
    // The first and the last byte of each element are compared, so a copy that is cut short or
    // shifted shows up.
    EXPECT_EQ(slice[(size_t)k * size], (char)(50 + k));
    EXPECT_EQ(slice[(size_t)k * size + size - 1], (char)(50 + k));
  }
  xar_free(&slice);
  // A length of 0 at a valid start gives an empty array, not null.
  slice = static_cast<char*>(har_slice_to_xarray(&h, 99, 0, 1));
  ASSERT_NE(slice, nullptr);
  EXPECT_EQ(xar_count(&slice), 0);
  xar_free(&slice);
  // The case {5, 0, 0} is refused for its step of 0, since a length of 0 was accepted above. In
  // {90, 20, 1} the slice would end at 110 of 100 elements.
  struct Case {
    int32_t start, n, step;
  } refused[] = {
      {0, per_chunk + 1, 1},  // more than a chunk holds
      {100, 1, 1},            // start outside
      {-1, 1, 1},
      {90, 20, 1},  // runs past the last element
      {5, 0, 0},
      {5, -1, 1},
  };
  for (const Case& c : refused) EXPECT_EQ(har_slice_to_xarray(&h, c.start, c.n, c.step), nullptr) << c.start;
  har_free(&h);
}

// ---- String xarrays.

std::vector<std::string> Narrow(char** x) {
  std::vector<std::string> v;
  // Null items become the text "(null)", so that arrays with gaps can be compared as plain
  // vectors.
  for (int32_t i = 0; i < xar_count(&x); i++) v.push_back(x[i] != nullptr ? x[i] : "(null)");
  return v;
}

std::vector<std::u16string> Wide(char16_t** x) {
  std::vector<std::u16string> v;
  for (int32_t i = 0; i < xar_count(&x); i++) v.push_back(x[i] != nullptr ? x[i] : u"(null)");
  return v;
}

TEST(StringXarrays, CopiesResizeAndAppends) {
  const char16_t* wide[] = {u"a", nullptr, u"gr\u00fc\u00df", u"\U0001F600"};
  char16_t** w = nullptr;
  ASSERT_NE(xar_copy_wstrings_from_array(wide, 4, &w), nullptr);
  EXPECT_EQ(Wide(w), (std::vector<std::u16string>{u"a", u"(null)", u"gr\u00fc\u00df", u"\U0001F600"}));
  EXPECT_NE(w[0], wide[0]);
  char16_t** part = nullptr;
  EXPECT_NE(xar_copy_wstrings_range(&w, &part, 1, 1, 2), nullptr);
  EXPECT_EQ(Wide(part), (std::vector<std::u16string>{u"(null)", u"gr\u00fc\u00df"}));
  xar_free_strings(&part);
  // A refused range leaves the destination as it was, here null after the free above.
  EXPECT_EQ(xar_copy_wstrings_range(&w, &part, 1, 3, 2), nullptr);
  EXPECT_EQ(part, nullptr);
  EXPECT_NE(xar_copy_wstrings(&w, &part, 4), nullptr);
  EXPECT_EQ(Wide(part), Wide(w));
  xar_free_strings_plain(&part);

  EXPECT_EQ(xar_append_wstring(&w, u"copied", 1), 1);
  // With a last argument of 0 the array takes over this very block, so it must come from the
  // memory manager that later frees it. The 8 bytes are three characters and the terminator at two
  // bytes each.
  char16_t* owned = static_cast<char16_t*>(memmgr_getmem(8));
  memcpy(owned, u"own", 8);
  EXPECT_EQ(xar_append_wstring(&w, owned, 0), 1);
  EXPECT_EQ(w[5], owned);
  // A null string or a null array address is turned down and nothing is appended: the count is the
  // 4 copies plus the 2 appends.
  EXPECT_EQ(xar_append_wstring(&w, nullptr, 1), 0);
  EXPECT_EQ(xar_append_wstring(nullptr, u"x", 1), 0);
  EXPECT_EQ(xar_count(&w), 6);

  // Resizing frees what it drops; new items are null.
  EXPECT_EQ(resize_string_xarray(&w, 2), 1);
  EXPECT_EQ(Wide(w), (std::vector<std::u16string>{u"a", u"(null)"}));
  EXPECT_EQ(resize_string_xarray(&w, 3), 1);
  EXPECT_EQ(w[2], nullptr);
  // An existing array resized to 0 stays allocated and empty, while a null one stays null, as the
  // call after the free shows. Any larger size creates the array.
  EXPECT_EQ(resize_string_xarray(&w, 0), 1);
  EXPECT_NE(w, nullptr);
  EXPECT_EQ(xar_count(&w), 0);
  xar_free_strings(&w);
  EXPECT_EQ(resize_string_xarray(&w, 0), 1);
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(resize_string_xarray(&w, 2), 1);
  EXPECT_EQ(xar_count(&w), 2);
  xar_free_strings(&w);
  ReportCapture reports;
  EXPECT_EQ(resize_string_xarray(nullptr, 1), 0);
  EXPECT_EQ(resize_string_xarray(&w, -1), 0);
  EXPECT_EQ(reports.Take(),
            Serious("resize_string_xarray", "invalid call") + Serious("resize_string_xarray", "invalid call"));
  // With the append, a new array is made (element 8, step 1).
  EXPECT_EQ(xar_append_wstring(&w, u"new", 1), 1);
  EXPECT_EQ(Wide(w), (std::vector<std::u16string>{u"new"}));
  xar_free_strings(&w);
}

TEST(StringXarrays, NarrowCopiesSurviveAliasingAndOutOfMemory) {
  const char* names[] = {"bolt", "nut", nullptr, "washer"};
  char** x = nullptr;
  ASSERT_NE(xar_copy_strings(names, 4, &x), nullptr);
  // Source and destination the same array: the copies come first.
  ASSERT_NE(xar_copy_strings_from_xarray(&x, &x), nullptr);
  EXPECT_EQ(Narrow(x), (std::vector<std::string>{"bolt", "nut", "(null)", "washer"}));
  // A plain array that is the destination's own data.
  ASSERT_NE(xar_copy_strings(x, 2, &x), nullptr);
  EXPECT_EQ(Narrow(x), (std::vector<std::string>{"bolt", "nut"}));
  {
    memtest::ConsoleCapture console;
    // Memory runs out at a different point on each pass. The three words and the array need more
    // than two allocations, so none of the passes can succeed.
    for (int allowed = 0; allowed < 3; allowed++) {
      memtest::CrtFailure fail(allowed);
      EXPECT_EQ(xar_copy_strings(names, 4, &x), nullptr);
    }
  }
  // The failed copies have left the old contents of the destination intact.
  EXPECT_EQ(Narrow(x), (std::vector<std::string>{"bolt", "nut"}));
  char** y = nullptr;
  ASSERT_NE(xar_copy_strings_from_xarray(&x, &y), nullptr);
  EXPECT_EQ(Narrow(y), Narrow(x));
  EXPECT_NE(y[0], x[0]);
  xar_free_strings(&x);
  xar_free_strings_plain(&y);
  EXPECT_EQ(x, nullptr);
}

TEST(StringXarrays, ConvertedAppends) {
  // The last word is UTF-8: six bytes here, four characters once wide. The way back must restore
  // the same bytes, and the null item stays null in both directions.
  const char* narrow[] = {"M10", nullptr, "gr\xc3\xbc\xc3\x9f"};
  char16_t** w = nullptr;
  EXPECT_EQ(xar_append_mbs_as_wcs(narrow, 3, &w), 1);
  EXPECT_EQ(Wide(w), (std::vector<std::u16string>{u"M10", u"(null)", u"gr\u00fc\u00df"}));
  char** n = nullptr;
  EXPECT_EQ(xar_append_wcs_as_mbs(w, xar_count(&w), &n), 1);
  EXPECT_EQ(Narrow(n), (std::vector<std::string>{"M10", "(null)", "gr\xc3\xbc\xc3\x9f"}));
  xar_free_strings(&w);
  xar_free_strings(&n);

  // An installed table is used; a failed conversion appends null and says so.
  const tk_base_services* previous = tk_base_services_install(nullptr);
  // Starts as a copy of the table that was installed, so that its other entries keep working and
  // only the two conversions fail. It is static and therefore all null if there was no table
  // before.
  static tk_base_services failing;
  if (previous != nullptr) failing = *previous;
  failing.mbs_to_new_wcs = [](const char*) -> char16_t* { return nullptr; };
  failing.wcs_to_new_mbs = [](const char16_t*) -> char* { return nullptr; };
  tk_base_services_install(&failing);
  EXPECT_EQ(xar_append_mbs_as_wcs(narrow, 1, &w), 0);
  EXPECT_EQ(xar_count(&w), 1);
  EXPECT_EQ(w[0], nullptr);
  // Installing returns the table it replaces, which confirms that the failing one was in use and
  // puts the former one back in the same call.
  EXPECT_EQ(tk_base_services_install(previous), &failing);
  xar_free_strings(&w);
  EXPECT_EQ(xar_append_mbs_as_wcs(narrow, 1, nullptr), 0);
}

// ---- Memory and compare operations.

TEST(MemoryOperations, MoveCompareAndTests) {
  char text[] = "abcdef";
  // Source and destination overlap. A plain forward byte copy would spread the first letter and
  // give "aaaaaf".
  EXPECT_EQ(mem_move(text + 1, text, 4), text + 1);
  EXPECT_STREQ(text, "aabcdf");
  // The same overlap the other way: "bcdf" moves to the front and the old last two characters
  // stay.
  EXPECT_EQ(mem_move(text, text + 2, 4), text);
  EXPECT_STREQ(text, "bcdfdf");
  // A length of 0 or below moves nothing.
  EXPECT_EQ(mem_move(text, nullptr, 0), text);
  EXPECT_EQ(mem_move(text, text + 1, -5), text);
  EXPECT_STREQ(text, "bcdfdf");

  const unsigned char high[] = {0x10, 0x80}, low[] = {0x10, 0x01};
  // Bytes count as signed, so 0x80 is -128, and the result is the difference at the first unequal
  // byte: -128 - 1 = -129. memcmp would order these two the other way round. With a length of 1
  // only the equal first bytes are seen.
  EXPECT_EQ(mem_compare_signed(high, low, 2), -128 - 1);
  EXPECT_EQ(mem_compare_signed(low, high, 2), 1 + 128);
  EXPECT_EQ(mem_compare_signed(low, low, 2), 0);
  EXPECT_EQ(mem_compare_signed(high, low, 1), 0);
  EXPECT_EQ(mem_compare_signed(high, low, 0), 0);

  // Values with the top bit set must rank as large. Read as signed, the second operand would be -1
  // and the order would turn round.
  EXPECT_EQ(compare_u64(1, 0xFFFFFFFFFFFFFFFFull), -1);
  EXPECT_EQ(compare_u64(0x8000000000000000ull, 1), 1);
  EXPECT_EQ(compare_u64(5, 5), 0);
  uint64_t a = 3, b = 0x8000000000000000ull;
  EXPECT_EQ(compare_u64_ptr(&a, &b), -1);
  int x = 0;
  const void *p = &x, *q = &x, *r = nullptr;
  EXPECT_EQ(ptr_equal(p, q), 1);
  EXPECT_EQ(ptr_equal(p, r), 0);
  // Compares the pointers stored at the two addresses, where ptr_equal compares its arguments
  // themselves. A null address gives 0.
  EXPECT_EQ(ptr_target_equal(&p, &q), 1);
  EXPECT_EQ(ptr_target_equal(&p, &r), 0);
  EXPECT_EQ(ptr_target_equal(nullptr, &r), 0);
}

// ---- Context data of a clump's tracker.

TEST(DebugmemContextData, SlotsPerKeyOnATrackerMadeOnDemand) {
  clump* c = memmgr_create_clump(0, 0);
  // Points at itself merely to be non-null, so that the check below can tell that a failed lookup
  // clears it.
  void** slot = reinterpret_cast<void**>(&slot);
  // With the third argument 0 the call only looks: no tracker is made and debug_ops stays null.
  EXPECT_EQ(debugmem_get_context_data(c, 3, 0, &slot), 0);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(c->debug_ops, nullptr);
  ASSERT_EQ(debugmem_get_context_data(c, 3, 1, &slot), 1);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*slot, nullptr);
  int value = 0;
  *slot = &value;
  EXPECT_NE(c->debug_ops, nullptr);
  // The tracker records nothing yet: blocks of the clump keep id 0.
  void* block = memmgr_getmem_in_clump(c, 16);
  memmgr_freemem(block);
  // A second key gets an empty slot of its own, and the value stored under key 3 is still there
  // afterwards.
  ASSERT_EQ(debugmem_get_context_data(c, 9, 1, &slot), 1);
  EXPECT_EQ(*slot, nullptr);
  ASSERT_EQ(debugmem_get_context_data(c, 3, 0, &slot), 1);
  EXPECT_EQ(*slot, &value);
  EXPECT_EQ(debugmem_get_context_data(c, 4, 0, &slot), 0);
  EXPECT_EQ(debugmem_get_context_data(nullptr, 3, 1, &slot), 0);
  // Starting again keeps the tracker and its data.
  memmgr_debug_tracking_start(c, 5, nullptr);
  ASSERT_EQ(debugmem_get_context_data(c, 3, 0, &slot), 1);
  EXPECT_EQ(*slot, &value);
  debugmem_stop(c);
  EXPECT_EQ(c->debug_ops, nullptr);
  // Stopping drops the context data together with the tracker, so key 3 is no longer found.
  EXPECT_EQ(debugmem_get_context_data(c, 3, 0, &slot), 0);
  // A hook table that is no tracker of ours is left alone.
  memmgr_debug_ops other = {};
  c->debug_ops = &other;
  EXPECT_EQ(debugmem_get_context_data(c, 3, 1, &slot), 0);
  debugmem_stop(c);
  EXPECT_EQ(c->debug_ops, &other);
  // The table is a local of this test, so it is taken off the clump before the clump is destroyed.
  c->debug_ops = nullptr;
  pooltest::DestroyClump(c);
}

}  // namespace
