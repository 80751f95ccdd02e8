// The bit arrays against std::bitset: random single-bit and list operations
// and every whole-array operation on the same bits, then the bad bits.
#include "runtime/memory/bits/bitarray.h"

#include <gtest/gtest.h>

#include <bitset>
#include <random>

#include "runtime/memory/tests/report_capture.h"

namespace {

constexpr int32_t kWords = 3;
constexpr int32_t kBits = 32 * kWords;
using Bits = std::bitset<kBits>;

// The members start at zero, which the tests rely on: a fresh Array matches an empty Bits, and
// `zero` below needs no setup.
struct Array {
  uint32_t w[kWords] = {};
  Bits ToBitset() const {
    Bits b;
    // Bit i is bit i % 32 of word i / 32, counted from the low end, so bit 40 is bit 8 of w[1].
    // This spells out the layout independently of the functions under test.
    for (int32_t i = 0; i < kBits; i++) b[i] = (w[i / 32] >> (i % 32)) & 1u;
    return b;
  }
};

Array Random(std::mt19937& rng) {
  Array a;
  // Sparse, dense and empty words alike.
  for (uint32_t& word : a.w) {
    switch (rng() % 4) {
      case 0: word = 0; break;
      // Three draws ANDed leave each bit set with a chance of 1 in 8.
      case 1: word = rng() & rng() & rng(); break;
      default: word = rng(); break;
    }
  }
  return a;
}

TEST(BitArray, SingleBitsAndListsAgainstBitset) {
  // The fixed seed repeats the same steps in each run, so a failing step number can be reproduced.
  std::mt19937 rng(1);
  Array a;
  Bits peer;
  for (int step = 0; step < 5000; step++) {
    int32_t bit = (int32_t)(rng() % kBits);
    switch (rng() % 5) {
      case 0:
        // The call returns the bit's former value, so the peer must be compared before it is
        // updated.
        EXPECT_EQ(bit_array_set_bit(a.w, kWords, bit), (int32_t)peer[bit]);
        peer.set(bit);
        break;
      case 1:
        EXPECT_EQ(bit_array_clear_bit(a.w, kWords, bit), (int32_t)peer[bit]);
        peer.reset(bit);
        break;
      case 2: EXPECT_EQ(bit_array_test_bit(a.w, kWords, bit), (int32_t)peer[bit]); break;
      case 3: {
        // The three bits may coincide; setting or clearing one twice must give the same result as
        // once.
        int32_t b2 = (int32_t)(rng() % kBits), b3 = (int32_t)(rng() % kBits);
        EXPECT_EQ(bit_array_test_any(a.w, kWords, bit, b2, b3, -1), (int32_t)(peer[bit] || peer[b2] || peer[b3]));
        if (rng() % 2) {
          EXPECT_EQ(bit_array_set_list(a.w, kWords, bit, b2, b3, -1), 1);
          peer.set(bit).set(b2).set(b3);
        } else {
          EXPECT_EQ(bit_array_clear_list(a.w, kWords, bit, b2, b3, -1), 1);
          peer.reset(bit).reset(b2).reset(b3);
        }
        break;
      }
      default: EXPECT_EQ(bit_array_any(a.w, kWords), (int32_t)peer.any()); break;
    }
    // The full comparison also catches changes to bits the step did not name. It stops the test at
    // the first mismatch, since later steps would only repeat it.
    ASSERT_EQ(a.ToBitset(), peer) << "step " << step;
  }
  // An empty list tests nothing and changes nothing.
  EXPECT_EQ(bit_array_test_any(a.w, kWords, -1), 0);
  EXPECT_EQ(bit_array_set_list(a.w, kWords, -1), 1);
}

TEST(BitArray, WholeArraysAgainstBitset) {
  std::mt19937 rng(2);
  for (int trial = 0; trial < 2000; trial++) {
    Array a = Random(rng), b = Random(rng);
    // Independent random arrays are rarely equal, so equality is forced here to exercise the true
    // result.
    if (trial % 7 == 0) b = a;
    if (trial % 11 == 0) {
      for (uint32_t& w : b.w) w &= rng();  // a subset of a
      // Masking with a guarantees that contains has true cases as well.
      for (int32_t i = 0; i < kWords; i++) b.w[i] &= a.w[i];
    }
    Bits x = a.ToBitset(), y = b.ToBitset();
    EXPECT_EQ(bit_array_equal(a.w, b.w, kWords), (int32_t)(x == y));
    EXPECT_EQ(bit_array_intersects(a.w, b.w, kWords), (int32_t)(x & y).any());
    EXPECT_EQ(bit_array_contains(a.w, b.w, kWords), (int32_t)((x & y) == y));
    EXPECT_EQ(bit_array_any(a.w, kWords), (int32_t)x.any());
    Array r = a;
    // 3 shares no factor with 7 or 11, so each operation also meets the equal and subset pairs.
    switch (trial % 3) {
      case 0:
        EXPECT_EQ(bit_array_or(r.w, b.w, kWords), 1);
        EXPECT_EQ(r.ToBitset(), x | y);
        break;
      case 1:
        EXPECT_EQ(bit_array_and(r.w, b.w, kWords), 1);
        EXPECT_EQ(r.ToBitset(), x & y);
        break;
      default:
        EXPECT_EQ(bit_array_and_not(r.w, b.w, kWords), 1);
        EXPECT_EQ(r.ToBitset(), x & ~y);
        break;
    }
  }
  Array a, zero;
  EXPECT_EQ(bit_array_fill(a.w, kWords), 1);
  EXPECT_TRUE(a.ToBitset().all());
  EXPECT_EQ(bit_array_contains(a.w, zero.w, kWords), 1);
  EXPECT_EQ(bit_array_contains(zero.w, zero.w, kWords), 1);
  // The destination comes first: from here on `zero` is all ones.
  EXPECT_EQ(bit_array_copy(zero.w, a.w, kWords), 1);
  EXPECT_TRUE(zero.ToBitset().all());
  EXPECT_EQ(bit_array_zero(a.w, kWords), 1);
  EXPECT_TRUE(a.ToBitset().none());
  // Null arrays give 0 and touch nothing.
  EXPECT_EQ(bit_array_equal(nullptr, a.w, kWords), 0);
  EXPECT_EQ(bit_array_contains(a.w, nullptr, kWords), 0);
  EXPECT_EQ(bit_array_intersects(nullptr, nullptr, kWords), 0);
  EXPECT_EQ(bit_array_any(nullptr, kWords), 0);
  EXPECT_EQ(bit_array_copy(nullptr, a.w, kWords), 0);
  EXPECT_EQ(bit_array_zero(nullptr, kWords), 0);
  EXPECT_EQ(bit_array_fill(nullptr, kWords), 0);
  EXPECT_EQ(bit_array_or(a.w, nullptr, kWords), 0);
  EXPECT_EQ(bit_array_and(nullptr, a.w, kWords), 0);
  EXPECT_EQ(bit_array_and_not(nullptr, a.w, kWords), 0);
}

TEST(BitArray, BadBitsAreReportedAndStopLists) {
  memtest::ReportCapture reports;
  uint32_t one = 0;
  EXPECT_EQ(bit_array_set_bit(&one, 1, 32), 0);
  // This 0 is the bit's former value, not a failure. The next two checks tell them apart: the bit
  // is now set, and setting it again gives 1.
  EXPECT_EQ(bit_array_set_bit(&one, 1, 31), 0);
  EXPECT_EQ(one, 0x80000000u);
  EXPECT_EQ(bit_array_set_bit(&one, 1, 31), 1);
  one = 0;
  EXPECT_EQ(bit_array_set_list(&one, 1, 1, 3, 40, 5, -1), 0);
  EXPECT_EQ(one, 0x0Au);                               // 1 and 3 set, 5 after the bad bit not
  EXPECT_EQ(bit_array_clear_list(&one, 1, 1, -2), 1);  // any negative ends the list
  EXPECT_EQ(one, 0x08u);
  // Bit 3 is cleared before 32 stops the list, so a result of 0 does not mean nothing changed.
  EXPECT_EQ(bit_array_clear_list(&one, 1, 3, 32, -1), 0);
  EXPECT_EQ(one, 0u);
  // Every single-bit operation checks, in 64 bits: a huge word count does
  // not wrap the limit negative.
  EXPECT_EQ(bit_array_test_bit(&one, 1, -1), 0);
  EXPECT_EQ(bit_array_clear_bit(&one, 0, 0), 0);
  EXPECT_EQ(bit_array_test_bit(nullptr, 1, 0), 0);
  EXPECT_EQ(bit_array_test_any(&one, 1, 0, 99, -1), 0);
  uint32_t big[4] = {0, 0, 0, 2};
  // Bit 97 is bit 1 of big[3], which holds 2. The limit 0x7FFFFFFF * 32 would wrap to -32 in 32
  // bits and refuse it. The read stays inside the four real words.
  EXPECT_EQ(bit_array_test_bit(big, 0x7FFFFFFF, 97), 1);
  std::string bad = memtest::Serious("bit_array_clear_bit", "Bad call");
  std::string expected;
  // Seven calls report: bits 32, 40 and 32 again, then -1, the zero word count, the null array and
  // 99. The text is the same whichever operation was called, and the -2 that ends a list adds
  // none.
  for (int i = 0; i < 7; i++) expected += bad;
  EXPECT_EQ(reports.Take(), expected);
}

}  // namespace
