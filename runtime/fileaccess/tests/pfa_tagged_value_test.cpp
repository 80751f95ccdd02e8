// The tagged value record's constructors: each stores its tag and what the
// tag carries, and leaves every other field as it was.
#include <string.h>

#include <functional>

#include <gtest/gtest.h>

#include "runtime/fileaccess/record/pfa_tagged_value.h"

namespace {

// Every field of the record is filled with 0x5A bytes before a constructor runs, so a 64-bit field
// still equal to this was not written; kOldCount is the same pattern at 32 bits.
constexpr int64_t kOld = 0x5A5A5A5A5A5A5A5ALL;
constexpr int32_t kOldCount = 0x5A5A5A5A;

TEST(PfaTaggedValue, ConstructorsStoreOnlyWhatTheirTagCarries) {
  // All eight bytes differ, so a constructor that dropped or swapped half of the value would not
  // compare equal. Being constexpr, it is readable in the lambdas below without a capture.
  constexpr int64_t kValue = 0x1122334455667788LL;
  // value -1 in a row: the 64-bit value keeps its old bits above the
  // 32-bit integer; kOld: untouched.
  struct Case {
    const char* name;
    std::function<pfa_tagged_value*(pfa_tagged_value*)> make;
    int32_t tag;
    // -1 is a marker, not an expected value: it sends the row to the int_value check, so no row
    // can expect a real -1 here.
    int64_t value;
    int32_t count;
    // Tag 7 expects 0 in both, not kOld: its constructor clears them, while tag 8 stores its last
    // two arguments.
    int64_t first, second;
  } cases[] = {
      {"0", [](pfa_tagged_value* v) { return pfa_tagged_tag0(v, -7); }, 0, -1, kOldCount, kOld, kOld},
      {"6", [](pfa_tagged_value* v) { return pfa_tagged_tag6(v, -7); }, 6, -1, kOldCount, kOld, kOld},
      {"1", [](pfa_tagged_value* v) { return pfa_tagged_tag1(v, kValue); }, 1, kValue, kOldCount, kOld, kOld},
      {"2", [](pfa_tagged_value* v) { return pfa_tagged_tag2(v, kValue); }, 2, kValue, kOldCount, kOld, kOld},
      {"5", [](pfa_tagged_value* v) { return pfa_tagged_tag5(v, kValue); }, 5, kValue, kOldCount, kOld, kOld},
      {"12", [](pfa_tagged_value* v) { return pfa_tagged_tag12(v, kValue); }, 12, kValue, kOldCount, kOld, kOld},
      {"3", pfa_tagged_tag3, 3, kOld, kOldCount, kOld, kOld},
      {"9", pfa_tagged_tag9, 9, kOld, kOldCount, kOld, kOld},
      {"10", pfa_tagged_tag10, 10, kOld, kOldCount, kOld, kOld},
      {"11", pfa_tagged_tag11, 11, kOld, kOldCount, kOld, kOld},
      {"7", [](pfa_tagged_value* v) { return pfa_tagged_tag7(v, kValue, 4); }, 7, kValue, 4, 0, 0},
      {"8", [](pfa_tagged_value* v) { return pfa_tagged_tag8(v, kValue, 4, -2, 9); }, 8, kValue, 4, -2, 9},
  };
  for (const Case& c : cases) {
    pfa_tagged_value v;
    // Has to come before make, and again for each row, or the untouched fields would hold
    // indeterminate bytes.
    memset(&v, 0x5A, sizeof v);
    EXPECT_EQ(c.make(&v), &v) << c.name;
    EXPECT_EQ(v.tag, c.tag) << c.name;
    if (c.value == -1) {
      EXPECT_EQ(v.int_value, -7) << c.name;
      int64_t expected = kOld;
      int32_t low = -7;
      // Overwrites only the first four bytes, where int_value lies: on a little-endian machine -7
      // gives 0x5A5A5A5AFFFFFFF9. A constructor that widened the integer to 64 bits would fail
      // here.
      memcpy(&expected, &low, sizeof low);
      EXPECT_EQ(v.value, expected) << c.name << ": the bits beyond the integer are kept";
    } else {
      EXPECT_EQ(v.value, c.value) << c.name;
    }
    EXPECT_EQ(v.count, c.count) << c.name;
    EXPECT_EQ(v.first, c.first) << c.name;
    EXPECT_EQ(v.second, c.second) << c.name;
  }
}

}  // namespace
