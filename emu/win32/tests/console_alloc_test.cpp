// The console's presence, the standard handles that SetStdHandle puts in
// place, the top-level windows of a headless process and the memory status.
#include <gtest/gtest.h>

#include "emu/win32/console/console.h"
#include "emu/win32/core/memory_status.h"
#include "emu/win32/services/top_windows.h"
#include "emu/win32/win32.h"

namespace {

// Leaves the console present and the process's own handles in place.
class ConsoleAlloc : public ::testing::Test {
 protected:
  // AllocConsole refuses while a console is present, so presence is cleared first; then it
  // succeeds whatever state a test stopped in, and making a console is also what drops handles set
  // with SetStdHandle.
  void TearDown() override {
    emu_console_set_present(FALSE);
    AllocConsole();
  }
};

// Each refusal is followed at once by its error code, since a later call could replace it. The
// test ends with the console present again.
TEST_F(ConsoleAlloc, OnlyAMissingConsoleCanBeMadeAndOnlyAPresentOneFreed) {
  EXPECT_TRUE(emu_console_present());
  EXPECT_FALSE(AllocConsole());
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(FreeConsole());
  EXPECT_FALSE(emu_console_present());
  EXPECT_FALSE(FreeConsole());
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(AllocConsole());
  EXPECT_TRUE(emu_console_present());
}

// A null handle is a value that is kept, not a request for the default: GetStdHandle answers null
// until a new console is made. The error handle is untouched by the change to output, and 7 names
// no standard handle.
TEST_F(ConsoleAlloc, SetHandlesHoldUntilTheNextConsole) {
  HANDLE own = GetStdHandle(STD_OUTPUT_HANDLE);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(SetStdHandle(STD_OUTPUT_HANDLE, nullptr));
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), nullptr);
  EXPECT_EQ(GetStdHandle(STD_ERROR_HANDLE) != nullptr, true);
  EXPECT_FALSE(SetStdHandle(7, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  FreeConsole();
  EXPECT_TRUE(AllocConsole());
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), own);
}

// Counts the calls of count_window; staying at 0 shows that EnumWindows succeeded without calling
// back.
int g_called = 0;
BOOL count_window(HWND, LPARAM) {
  ++g_called;
  return TRUE;
}

TEST(TopWindows, AHeadlessProcessHasNone) {
  EXPECT_TRUE(EnumWindows(count_window, 0));
  EXPECT_EQ(g_called, 0);
  EXPECT_FALSE(EnumWindows(nullptr, 0));
  // Starts at a nonzero value so that the 0 below can only come from the call.
  DWORD process = 5;
  EXPECT_EQ(GetWindowThreadProcessId(nullptr, &process), 0u);
  EXPECT_EQ(process, 0u);
  EXPECT_FALSE(ShowWindow(nullptr, SW_HIDE));
}

TEST(MemoryStatus, RecordAndFixture) {
  MEMORYSTATUSEX status = {};
  EXPECT_FALSE(GlobalMemoryStatusEx(&status));  // the length is not set
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  EXPECT_GT(status.ullTotalPhys, 0u);
  EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  EXPECT_GT(status.ullAvailVirtual, 1ull << 40);  // a 47-bit space, little of it mapped
  EXPECT_LT(status.ullAvailVirtual, status.ullTotalVirtual);
  emu_memory_status_set_avail_virtual(90ull << 20);
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  EXPECT_EQ(status.ullAvailVirtual, 90ull << 20);
  emu_memory_status_set_avail_virtual(0);
  // The length is still right here, so the failure comes from this switch alone and carries a
  // different error from the length refusal above. The switch holds until it is cleared, hence the
  // reset at the end.
  emu_memory_status_set_failing(TRUE);
  EXPECT_FALSE(GlobalMemoryStatusEx(&status));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  emu_memory_status_set_failing(FALSE);
}

}  // namespace
