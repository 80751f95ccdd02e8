// Runs a test's body in a child process of its own, for answers that the
// process caches on first use: gtest re-runs the test there.
#pragma once
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

// The child must end without a failed expectation. Its failures are not
// shown: with FRESH_PROCESS_INLINE set (and one test selected) the body runs
// in this process instead, where they are.
template <typename Body>
void in_fresh_process(Body body) {
  if (getenv("FRESH_PROCESS_INLINE") != nullptr) {
    body();
    return;
  }
  // The style of this run alone: the program's other death tests keep
  // theirs, whichever test ran before them.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}
