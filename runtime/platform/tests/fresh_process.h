// Runs a test's body in a child process of its own, for answers that the
// process caches on first use: gtest re-runs the test there.
#pragma once
#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

// The child must end without a failed expectation; its failures go to its
// standard error, which the parent shows.
template <typename Body>
void in_fresh_process(Body body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        body();
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}
