// rand_s: values from the system's source, not a seeded sequence.
#include <errno.h>

#include <gtest/gtest.h>

#include <set>

#include "emu/crt/crt_rand_s.h"

namespace {

TEST(CrtRandS, ValuesDifferAndANullPointerIsRefused) {
  std::set<unsigned int> seen;
  for (int i = 0; i < 64; ++i) {
    unsigned int value = 0;
    ASSERT_EQ(rand_s(&value), 0);
    seen.insert(value);
  }
  // 64 draws of 32 bits repeat with a chance of about 5e-7.
  EXPECT_GE(seen.size(), 63u);
  EXPECT_EQ(rand_s(nullptr), EINVAL);
}

}  // namespace
