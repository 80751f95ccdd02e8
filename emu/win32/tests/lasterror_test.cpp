/*
 * Checks that a new thread starts with ERROR_SUCCESS and that its own error stays out of the
 * caller's.
 */
#include <thread>

#include <gtest/gtest.h>

#include "emu/win32/win32.h"

namespace {

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD seen_in_thread = 1234;
  std::thread([&] {
    seen_in_thread = GetLastError();
    SetLastError(ERROR_INVALID_NAME);
  }).join();
  EXPECT_EQ(seen_in_thread, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
